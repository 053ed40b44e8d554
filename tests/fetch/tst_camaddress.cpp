#include "fetch/CamAddress.h"

#include <QTest>

namespace {

QString Shown(const std::optional<QString>& text) {
    return text.value_or(QStringLiteral("-"));
}

// "scheme user:password host connect-host:port path", "-" for what is not
// there, so that a table row states everything parsed.
QString Described(const CamAddress& address) {
    const QString endpoint = address.Endpoint ? address.Endpoint->Host + QLatin1Char(':') +
                                                    QString::number(address.Endpoint->Port)
                                              : QStringLiteral("-");
    return QStringList{address.Scheme == CamScheme::Https ? "https" : "http",
                       Shown(address.User) + QLatin1Char(':') + Shown(address.Password),
                       address.HostName, endpoint, address.RequestPath}
        .join(QLatin1Char(' '));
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
    void namesTheServer_data();
    void namesTheServer();
    void resolvesRedirects_data();
    void resolvesRedirects();
};

void TestCamAddress::parses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("parsed"); // empty: no result
    const auto row = [](const char* name, const char* address, const QString& parsed) {
        QTest::newRow(name) << QString::fromUtf8(address) << parsed;
    };
    row("https, default port", "HTTPS://camhost/cam.jpg", "https -:- camhost camhost:443 /cam.jpg");
    row("https with port", "https://[::1]:8443/a", "https -:- [::1]:8443 ::1:8443 /a");
    row("user and password", "http://admin:secret@camhost:8080/a",
        "http admin:secret camhost:8080 camhost:8080 /a");
    row("user without password", "http://admin@camhost/a", "http admin:- camhost camhost:80 /a");
    row("empty password", "http://admin:@camhost/a", "http admin: camhost camhost:80 /a");
    row("percent-decoded UTF-8", "http://J%C3%A4ger:p%40ss%3Aw%2F@camhost/a",
        QString::fromUtf8("http Jäger:p@ss:w/ camhost camhost:80 /a"));
    row("bad percent kept", "http://u:100%zz%4@camhost/a", "http u:100%zz%4 camhost camhost:80 /a");
    row("unescaped @ in password", "http://u:p@ss@camhost/a", "http u:p@ss camhost camhost:80 /a");
    row("IPv6 with user", "http://u:p@[fe80::1]:81/a", "http u:p [fe80::1]:81 fe80::1:81 /a");
    row("https, no path", "https://u:p@camhost", "");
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
    for (const char* address :
         {"http://camhost/cam.jpg", "camhost/cam.jpg", "HTTP://camhost/x", "http://camhost/a@b:c",
          "http://camhost:8080/cgi/snap?u=/a b", "ftp://camhost/x", "http://[::1]:81/",
          "http://camhost:99999/x", "http://camhost"})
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
    QCOMPARE(cam->Endpoint, EndpointOf(today->HostName));
    QVERIFY(!cam->User && !cam->Password);
}

void TestCamAddress::masksThePassword_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("masked");
    const QString dots(4, QChar(0x2022));
    QTest::newRow("password") << "http://admin:secret@camhost/a"
                              << "http://admin:" + dots + "@camhost/a";
    QTest::newRow("@ in it, no path") << "https://a:b@c@cam"
                                      << "https://a:" + dots + "@cam";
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

void TestCamAddress::namesTheServer_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server");
    QTest::newRow("http") << "http://viewer:pw@camhost/cam.jpg"
                          << "camhost:80";
    QTest::newRow("https") << "https://camhost/cam.jpg"
                           << "camhost:443";
    QTest::newRow("IPv6 with a port") << "http://[::1]:8080/cam.jpg"
                                      << "[::1]:8080";
    QTest::newRow("no usable port") << "http://camhost:x/cam.jpg"
                                    << "";
}

void TestCamAddress::namesTheServer() {
    QFETCH(QString, address);
    QFETCH(QString, server);
    QCOMPARE(ServerOf(*ParseCamAddress(address)), server);
}

void TestCamAddress::resolvesRedirects_data() {
    QTest::addColumn<CamAddress>("current");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("target"); // or why it is not followed
    QTest::addColumn<bool>("credentialsDropped");
    const auto row = [](const char* name, const CamAddress& from, const char* location,
                        const char* target, bool dropped = false) {
        QTest::newRow(name) << from << location << target << dropped;
    };
    row("absolute path", Current, "/b/../c/pic.jpg", "http u:p camhost camhost:80 /c/pic.jpg");
    row("relative", Current, "pic.jpg?y=2#top", "http u:p camhost camhost:80 /cams/a/pic.jpg?y=2");
    row("parents", Current, "../../../x", "http u:p camhost camhost:80 /x");
    row("query alone", Current, "?x=2", "http u:p camhost camhost:80 /cams/a/snap.jpg?x=2");
    row("fragment alone", Current, "#f", "http u:p camhost camhost:80 /cams/a/snap.jpg?x=1");
    row("same host", Current, "HTTP://CAMHOST/z", "http u:p CAMHOST CAMHOST:80 /z");
    row("to https", Current, "https://camhost/z", "https u:p camhost camhost:443 /z");
    row("another host", Current, "http://other/z", "http -:- other other:80 /z", true);
    row("another port", Current, "//camhost:81/z", "http -:- camhost:81 camhost:81 /z", true);
    row("own user", Current, "http://v:q@other?s=1", "http v:q other other:80 /?s=1");
    row("no path", Secure, "//camhost:443", "https u:p camhost:443 camhost:443 /");
    row("https to http refused", Secure, "http://camhost/x", "downgrade");
    row("another scheme", Current, "ftp://camhost/x", "unusable");
    row("empty", Current, "  ", "unusable");
    row("no host", Current, "http:///x", "unusable");
}

void TestCamAddress::resolvesRedirects() {
    QFETCH(CamAddress, current);
    QFETCH(QString, location);
    QFETCH(QString, target);
    QFETCH(bool, credentialsDropped);
    const Redirect redirect = ResolveRedirect(current, location);
    using Outcome = Redirect::Outcome;
    QCOMPARE(redirect.Result == Outcome::Follow      ? Described(redirect.Target)
             : redirect.Result == Outcome::Downgrade ? QStringLiteral("downgrade")
                                                     : QStringLiteral("unusable"),
             target);
    QCOMPARE(redirect.CredentialsDropped, credentialsDropped);
}

QTEST_GUILESS_MAIN(TestCamAddress)
#include "tst_camaddress.moc"
