#include "fetch/CamAddress.h"

#include <QTest>

namespace {

QString Shown(const std::optional<QString>& text) {
    return text ? QLatin1Char('\'') + *text + QLatin1Char('\'') : QStringLiteral("none");
}

// One line for everything parsed, so that a table row states it all.
QString Described(const CamAddress& address) {
    const QString endpoint = address.Endpoint ? address.Endpoint->Host + QLatin1Char(' ') +
                                                    QString::number(address.Endpoint->Port)
                                              : QStringLiteral("none");
    return QStringLiteral("%1 user %2 password %3 host %4 connect %5 path %6")
        .arg(address.Scheme == CamScheme::Https ? "https" : "http", Shown(address.User),
             Shown(address.Password), address.HostName, endpoint, address.RequestPath);
}

const CamAddress Current =
    *ParseCamAddress(QStringLiteral("http://u:p@camhost/cams/a/snap.jpg?x=1"));
const CamAddress Secure = *ParseCamAddress(QStringLiteral("https://u:p@camhost/cams/snap.jpg"));

} // namespace

Q_DECLARE_METATYPE(CamAddress)

class TestCamAddress : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void plainAddressesAsToday_data();
    void plainAddressesAsToday();
    void masksThePassword_data();
    void masksThePassword();
    void resolvesRedirects_data();
    void resolvesRedirects();
};

void TestCamAddress::parses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("parsed"); // empty: no result
    QTest::newRow("plain") << "http://camhost/cam.jpg"
                           << "http user none password none host camhost connect camhost 80 "
                              "path /cam.jpg";
    QTest::newRow("https, default port") << "HTTPS://camhost/cam.jpg"
                                         << "https user none password none host camhost "
                                            "connect camhost 443 path /cam.jpg";
    QTest::newRow("https with port") << "https://camhost:8443/a"
                                     << "https user none password none host camhost:8443 "
                                        "connect camhost 8443 path /a";
    QTest::newRow("https empty port") << "https://camhost:/a"
                                      << "https user none password none host camhost: "
                                         "connect camhost 443 path /a";
    QTest::newRow("user and password") << "http://admin:secret@camhost:8080/cam.jpg"
                                       << "http user 'admin' password 'secret' host "
                                          "camhost:8080 connect camhost 8080 path /cam.jpg";
    QTest::newRow("user without password") << "http://admin@camhost/a"
                                           << "http user 'admin' password none host camhost "
                                              "connect camhost 80 path /a";
    QTest::newRow("empty password") << "http://admin:@camhost/a"
                                    << "http user 'admin' password '' host camhost connect "
                                       "camhost 80 path /a";
    QTest::newRow("percent-decoded UTF-8")
        << "http://J%C3%A4ger:p%40ss%3Aw%2F@camhost/a"
        << QString::fromUtf8("http user 'Jäger' password 'p@ss:w/' host camhost connect "
                             "camhost 80 path /a");
    QTest::newRow("bad percent kept") << "http://u:100%zz%@camhost/a"
                                      << "http user 'u' password '100%zz%' host camhost "
                                         "connect camhost 80 path /a";
    QTest::newRow("unescaped @ in password") << "http://u:p@ss@camhost/a"
                                             << "http user 'u' password 'p@ss' host camhost "
                                                "connect camhost 80 path /a";
    QTest::newRow("@ in the path is not a user") << "http://camhost/a@b"
                                                 << "http user none password none host "
                                                    "camhost connect camhost 80 path /a@b";
    QTest::newRow("IPv6 with user") << "http://u:p@[fe80::1]:8080/a"
                                    << "http user 'u' password 'p' host [fe80::1]:8080 connect "
                                       "fe80::1 8080 path /a";
    QTest::newRow("IPv6 https") << "https://[::1]/a"
                                << "https user none password none host [::1] connect ::1 443 "
                                   "path /a";
    QTest::newRow("user, no host") << "http://u:p@/a"
                                   << "http user 'u' password 'p' host  connect none path /a";
    QTest::newRow("https, no path") << "https://camhost"
                                    << "";
    QTest::newRow("scheme twice") << "https://http://camhost/a"
                                  << "https user none password none host http: connect http "
                                     "443 path //camhost/a";
}

void TestCamAddress::parses() {
    QFETCH(QString, address);
    QFETCH(QString, parsed);
    const auto cam = ParseCamAddress(address);
    QCOMPARE(cam ? Described(*cam) : QString(), parsed);
    if (cam)
        QCOMPARE(ParseCamAddress(AddressText(*cam)), cam);
}

void TestCamAddress::plainAddressesAsToday_data() {
    QTest::addColumn<QString>("address");
    for (const char* address : {"http://camhost/cam.jpg", "camhost/cam.jpg", "HTTP://camhost/x",
                                "http://camhost:8080/cgi/snap?u=/a b", "ftp://camhost/x",
                                "http://[::1]:81/", "http://camhost:99999/x", "http://camhost"})
        QTest::newRow(address) << address;
}

void TestCamAddress::plainAddressesAsToday() {
    QFETCH(QString, address);
    const auto today = SplitAddress(address);
    const auto cam = ParseCamAddress(address);
    QCOMPARE(cam.has_value(), today.has_value());
    if (!cam)
        return;
    QCOMPARE(cam->HostName, today->HostName);
    QCOMPARE(cam->RequestPath, today->RequestPath);
    const auto endpoint = EndpointOf(today->HostName);
    QCOMPARE(cam->Endpoint.has_value(), endpoint.has_value());
    if (endpoint)
        QCOMPARE(cam->Endpoint->Port, endpoint->Port);
    QVERIFY(!cam->User && !cam->Password);
}

void TestCamAddress::masksThePassword_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("masked");
    const QString dots(4, QChar(0x2022));
    QTest::newRow("password") << "http://admin:secret@camhost/a"
                              << "http://admin:" + dots + "@camhost/a";
    QTest::newRow("no path") << "https://admin:secret@camhost"
                             << "https://admin:" + dots + "@camhost";
    QTest::newRow("no scheme") << "a:b@c/d"
                               << "a:" + dots + "@c/d";
    QTest::newRow("@ in the password") << "http://a:b@c@cam/x"
                                       << "http://a:" + dots + "@cam/x";
    QTest::newRow("user only") << "http://admin@camhost:8080/a"
                               << "http://admin@camhost:8080/a";
    QTest::newRow("no user") << "http://camhost:8080/a:b@c"
                             << "http://camhost:8080/a:b@c";
}

void TestCamAddress::masksThePassword() {
    QFETCH(QString, address);
    QFETCH(QString, masked);
    QCOMPARE(MaskedAddress(address), masked);
}

void TestCamAddress::resolvesRedirects_data() {
    QTest::addColumn<CamAddress>("current");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("target"); // or why it is not followed
    QTest::addColumn<bool>("credentialsDropped");
    const CamAddress current = Current;
    const auto row = [&](const char* name, const CamAddress& from, const char* location,
                         const QString& target, bool dropped = false) {
        QTest::newRow(name) << from << location << target << dropped;
    };
    row("absolute path", current, "/b/../c/pic.jpg",
        "http user 'u' password 'p' host camhost connect camhost 80 path /c/pic.jpg");
    row("relative", current, "pic.jpg?y=2#top",
        "http user 'u' password 'p' host camhost connect camhost 80 path /cams/a/pic.jpg?y=2");
    row("parent", current, "../../up.jpg",
        "http user 'u' password 'p' host camhost connect camhost 80 path /up.jpg");
    row("too many parents", current, "../../../../x",
        "http user 'u' password 'p' host camhost connect camhost 80 path /x");
    row("dot directory", current, "./",
        "http user 'u' password 'p' host camhost connect camhost 80 path /cams/a/");
    row("query alone", current, "?x=2",
        "http user 'u' password 'p' host camhost connect camhost 80 path /cams/a/snap.jpg?x=2");
    row("fragment alone", current, "#f",
        "http user 'u' password 'p' host camhost connect camhost 80 path /cams/a/snap.jpg?x=1");
    row("same host, upper case", current, "HTTP://CAMHOST/z",
        "http user 'u' password 'p' host CAMHOST connect CAMHOST 80 path /z");
    row("to https on the same host", current, "https://camhost/z",
        "https user 'u' password 'p' host camhost connect camhost 443 path /z");
    row("another host", current, "http://other/z",
        "http user none password none host other connect other 80 path /z", true);
    row("another port", current, "//camhost:81/z",
        "http user none password none host camhost:81 connect camhost 81 path /z", true);
    row("own user", current, "http://v:q@other?s=1",
        "http user 'v' password 'q' host other connect other 80 path /?s=1");
    row("no path", Secure, "//camhost",
        "https user 'u' password 'p' host camhost connect camhost 443 path /");
    row("https to https", Secure, "https://camhost:443/./a/../b",
        "https user 'u' password 'p' host camhost:443 connect camhost 443 path /b");
    row("https to http refused", Secure, "http://camhost/x", "downgrade");
    row("another scheme", current, "ftp://camhost/x", "unusable");
    row("empty", current, "  ", "unusable");
    row("no host", current, "http:///x", "unusable");
    row("scheme without slashes", current, "http:x", "unusable");
}

void TestCamAddress::resolvesRedirects() {
    QFETCH(CamAddress, current);
    QFETCH(QString, location);
    QFETCH(QString, target);
    QFETCH(bool, credentialsDropped);
    const Redirect redirect = ResolveRedirect(current, location);
    switch (redirect.Result) {
    case Redirect::Outcome::Follow:
        QCOMPARE(Described(redirect.Target), target);
        break;
    case Redirect::Outcome::Downgrade:
        QCOMPARE(QStringLiteral("downgrade"), target);
        break;
    case Redirect::Outcome::Unusable:
        QCOMPARE(QStringLiteral("unusable"), target);
        break;
    }
    QCOMPARE(redirect.CredentialsDropped, credentialsDropped);
}

QTEST_GUILESS_MAIN(TestCamAddress)
#include "tst_camaddress.moc"
