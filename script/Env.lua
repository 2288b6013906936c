-- Build switches.
return {
    -- Debug single-instance name and a normal, resizable window.
    is_debug = false,
    -- Sends no usage report at all.
    skip_ga_log = false,
}
