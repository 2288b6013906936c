local G = require("G").G
local PanelMainUI = require("ui.panel.PanelMainUI").PanelMainUI

local function RegisterAllPanelTypes()
    G.ui:registerUiPanelType("PanelMainUI", PanelMainUI)
end

return { RegisterAllPanelTypes = RegisterAllPanelTypes }
