#!/usr/bin/python3
"""A stand-in NetworkManager on the system bus that DBUS_SYSTEM_BUS_ADDRESS names.

It serves what Qt's NetworkManager backend reads: the manager's State, Connectivity,
PrimaryConnection and Metered, the primary connection's Devices, and that device's DeviceType
and Metered. It starts online over Ethernet and takes one command a line on standard input:

  offline  no connection: disconnected, no connectivity, no primary connection
  online   back online over the Ethernet device
  state N  the manager's State only, as NetworkManager numbers it

After each command's signals are sent it writes "ok". It writes "ready" once it owns its name,
and ends when its standard input closes.
"""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.NetworkManager"
MANAGER = "/org/freedesktop/NetworkManager"
ACTIVE = MANAGER + "/ActiveConnection/1"
DEVICE = MANAGER + "/Devices/1"

# NetworkManager's own numbers (NMState, NMConnectivityState, NMDeviceType, NMMetered).
STATE_DISCONNECTED = 20
STATE_CONNECTED_GLOBAL = 70
CONNECTIVITY_NONE = 1
CONNECTIVITY_FULL = 4
DEVICE_TYPE_ETHERNET = 1
METERED_GUESS_NO = 4

INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.NetworkManager">
    <property name="State" type="u" access="read"/>
    <property name="Connectivity" type="u" access="read"/>
    <property name="PrimaryConnection" type="o" access="read"/>
    <property name="Metered" type="u" access="read"/>
    <signal name="StateChanged"><arg name="state" type="u"/></signal>
  </interface>
  <interface name="org.freedesktop.NetworkManager.Connection.Active">
    <property name="Devices" type="ao" access="read"/>
  </interface>
  <interface name="org.freedesktop.NetworkManager.Device">
    <property name="DeviceType" type="u" access="read"/>
    <property name="Metered" type="u" access="read"/>
  </interface>
</node>
""")

ONLINE = {
    "State": GLib.Variant("u", STATE_CONNECTED_GLOBAL),
    "Connectivity": GLib.Variant("u", CONNECTIVITY_FULL),
    "PrimaryConnection": GLib.Variant("o", ACTIVE),
    "Metered": GLib.Variant("u", METERED_GUESS_NO),
}
OFFLINE = {
    "State": GLib.Variant("u", STATE_DISCONNECTED),
    "Connectivity": GLib.Variant("u", CONNECTIVITY_NONE),
    "PrimaryConnection": GLib.Variant("o", "/"),
    "Metered": GLib.Variant("u", METERED_GUESS_NO),
}

properties = {
    (MANAGER, NAME): dict(ONLINE),
    (ACTIVE, NAME + ".Connection.Active"): {"Devices": GLib.Variant("ao", [DEVICE])},
    (DEVICE, NAME + ".Device"): {
        "DeviceType": GLib.Variant("u", DEVICE_TYPE_ETHERNET),
        "Metered": GLib.Variant("u", METERED_GUESS_NO),
    },
}


def get_property(connection, sender, path, interface, name):
    return properties[(path, interface)][name]


def no_methods(connection, sender, path, interface, method, parameters, invocation):
    invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def set_manager(bus, changes):
    """Changes the manager's properties and tells the bus, as NetworkManager does."""
    current = properties[(MANAGER, NAME)]
    changed = {key: value for key, value in changes.items() if current[key] != value}
    current.update(changed)
    if not changed:
        return
    bus.emit_signal(None, MANAGER, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                    GLib.Variant("(sa{sv}as)", (NAME, changed, [])))
    if "State" in changed:
        bus.emit_signal(None, MANAGER, NAME, "StateChanged", GLib.Variant("(u)", (changed["State"].get_uint32(),)))


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SYSTEM, None)
    for path, interface in properties:
        bus.register_object(path, INTERFACES.lookup_interface(interface), no_methods, get_property, None)
    # DBUS_NAME_FLAG_DO_NOT_QUEUE; the reply 1 is DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER.
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", (NAME, 4)), GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != 1:
        print(f"fake_network_manager: {NAME} is taken", file=sys.stderr)
        return 1
    loop = GLib.MainLoop()

    def command(channel, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words == ["offline"]:
            set_manager(bus, OFFLINE)
        elif words == ["online"]:
            set_manager(bus, ONLINE)
        elif len(words) == 2 and words[0] == "state":
            set_manager(bus, {"State": GLib.Variant("u", int(words[1]))})
        else:
            print(f"fake_network_manager: unknown command {line!r}", file=sys.stderr)
        bus.flush_sync(None)
        print("ok", flush=True)
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, command)
    print("ready", flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
