-- English texts of the scripts' Chinese texts, by decimal text id.
return {
    zh_to_en_data = {
        ["1"] = "Show App",
        ["2"] = "Launch on startup",
        ["3"] = "Current ver: ",
        ["4"] = "Checking for updates...",
        ["5"] = "Exit",
        ["6"] = "Latest ver: ",
        ["7"] = "Update check is off",
        ["8"] = "Update check failed",
        ["100"] = "Fenn Timer",
        ["101"] = "{0} Home",
        ["120"] = "History not saved",
        ["121"] = "New copies are kept only until the program ends. Check that {0} can be written and that the disk is not full.",
        ["122"] = "History saved again",
        ["123"] = "Every copy is saved to {0} again.",
        ["124"] = "New copies are kept only until the program ends: {0} holds data that this program cannot write back as it is (the log says which).",
        ["130"] = "The shortcut {0} is taken by another program. Open the list from the tray icon.",
    },
}
