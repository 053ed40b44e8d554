#pragma once

#include "fetch/HttpAddress.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A cam's picture address in full: the scheme, the user and password it may
// carry before an "@" in the host part ("http://user:pass@camhost/cam.jpg",
// percent-encoded characters decoded), the host as the Host line names it,
// where to connect, and the request path. An address without a user and
// without "https://" gives exactly the host and path SplitAddress gives.

enum class CamScheme { Http, Https };

struct CamAddress {
    CamScheme Scheme = CamScheme::Http;
    // No value without an "@"; "user@" has a user and no password, which is
    // not the same as the empty password of "user:@".
    std::optional<QString> User;
    std::optional<QString> Password;
    QString HostName; // for the Host line: host and written port, never the user
    // Where to connect: port 80, or 443 for https, unless one is written. No
    // value when the host or port is unusable: such an address never connects.
    std::optional<HttpEndpoint> Endpoint;
    QString RequestPath; // from the first "/" on, as written

    bool operator==(const CamAddress&) const = default;
};

// "https://" in any letter case makes an https address; "http://" in any
// letter case, or no scheme, a plain one. No "/" after the host part gives no
// result, as for SplitAddress.
std::optional<CamAddress> ParseCamAddress(const QString& address);

// The server an address connects to, as "host:port" ("[::1]:8080" for an
// IPv6 address); empty when it has no usable endpoint. A password belongs to
// a server and a user.
QString ServerOf(const CamAddress& address);

// The address written out so that ParseCamAddress reads it back the same:
// scheme, user and password (with "%", ":", "@" and "/" percent-encoded),
// host and path.
QString AddressText(const CamAddress& address);

// The address as typed, with the password (if any) shown as "••••", for
// anything shown or logged. The rest stays as written.
QString MaskedAddress(const QString& address);

// A fetch follows at most this many redirects.
constexpr int MaxRedirectHops = 5;

// Where a redirect's Location leads from the current address.
struct Redirect {
    enum class Outcome {
        Follow,    // fetch Target next
        Downgrade, // from https to plain http: refused
        Unusable,  // empty, another scheme, or no usable host
    };
    Outcome Result = Outcome::Unusable;
    CamAddress Target;
    // The current address's user and password were not passed to the new
    // one because it names another server: they were meant for this one.
    bool CredentialsDropped = false;
};

// Resolves a Location as a browser would: absolute http or https, "//host/p"
// with the current scheme, "/p", "p" and "../p" against the current path, a
// query alone ("?q") on the current path; dot segments removed, a fragment
// dropped, an empty path read as "/". The user and password stay for the
// same server (the same host and port, or http on port 80 to https on port
// 443 of the same host); a Location's own user and password replace them.
Redirect ResolveRedirect(const CamAddress& current, const QString& location);
