local AppVersion = "0.5.2"
local AppPubState = "alpha"

return {
    AppVersion = AppVersion,
    AppPubState = AppPubState,
    FullAppVersion = "v" .. AppVersion .. " - " .. AppPubState,
}
