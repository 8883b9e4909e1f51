#pragma once

// Port kinds, also the status file's "PortType" value.
enum PortKind : int { PORT_OTHER = 0, PORT_USB = 1, PORT_NETWORK = 2 };
