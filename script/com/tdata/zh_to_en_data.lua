-- English texts of the scripts' Chinese texts, by decimal text id.
return {
    zh_to_en_data = {
        ["1"] = "Show App",
        ["2"] = "Launch on startup",
        ["3"] = "Current ver: ",
        ["4"] = "Checking for updates...",
        ["5"] = "Exit",
        ["6"] = "Latest ver: ",
        ["100"] = "Fenn Timer",
        ["101"] = "{0} Home",
    },
}
