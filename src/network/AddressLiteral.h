#pragma once

// The family of a printer address text that is an address as written: AF_INET for
// "10.0.0.5", AF_INET6 for "2001:db8::5", AF_UNSPEC for anything else, which is a host name
// to look up. Host names may begin with a digit ("2ndfloor-printer"), so the first character
// decides nothing.
int AddressLiteralFamily(const char* address);
