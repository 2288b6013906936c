-- Items that live inside a panel's document derive from this.
local lualib = require("lualib_bundle")
local UIBase = require("ui.UIBase").UIBase

local EmbedUiBase = lualib.class("EmbedUiBase", UIBase)

return { EmbedUiBase = EmbedUiBase }
