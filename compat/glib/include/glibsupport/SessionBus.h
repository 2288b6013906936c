#pragma once
// Whether a session bus is configured for this process. GLib would otherwise try to autolaunch
// one (a daemon that outlives us), so the kits ask this before touching D-Bus at all.
namespace glibsupport {

bool sessionBusConfigured();

} // namespace glibsupport
