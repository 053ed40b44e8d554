#include "camlist/CamEntry.h"
#include "camlist/CamListFile.h"
#include "fetch/CamPanel.h"
#include "fetch/CamPasswords.h"
#include "fetch/PanelPool.h"
#include "tests/support/MainWindowFixture.h"
#include "tools/camsim/HttpConnection.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(CamBehaviours)

namespace {

// The picture's accessible description: the reason first, when there is one.
QString Description(MainWindowFixture& fixture, int slot) {
    return FindControl(fixture.panel(slot), "imgCam")->accessibleDescription();
}

const QString NoReason = QStringLiteral("Space shows this cam in the viewer");

// A cam the simulator serves, listed with the address given (%1: the address
// the simulator gives it, with its password when `withPassword`).
void AddCam(MainWindowFixture& fixture, const QString& name, CamBehaviours behaviours,
            bool withPassword = true, const QString& refresh = "30") {
    fixture.simulator().addCam(name, QColor(90, 140, 200), behaviours);
    AppendCamEntry(fixture.folder().file("00camlist.txt"),
                   {name, fixture.simulator().url(name, withPassword), refresh});
    fixture.reloadList();
}

QString StatusText(MainWindowFixture& fixture) {
    return Find<QLabel>(fixture.form(), "StatusPanel1")->text();
}

// Every message the program writes while it lives, besides the test's own.
struct CapturedMessages {
    CapturedMessages() {
        Texts.clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { Texts << text; });
    }
    ~CapturedMessages() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
    static inline QStringList Texts;
};

// A password store that answers from a table and records what it was asked.
class TablePasswords : public CamPasswords {
public:
    std::optional<QString> Known(const QString& server, const QString& user) const override {
        const auto found = Table.constFind(server + '/' + user);
        return found == Table.cend() ? std::nullopt : std::optional(*found);
    }
    void Ask(const PasswordRequest& request) override { Asked << request; }
    void Forget(const QString& server, const QString& user) override {
        Table.remove(server + '/' + user);
        Forgotten << user;
    }
    void Answer(const QString& server, const QString& user, const QString& password) {
        Table.insert(server + '/' + user, password);
        emit PasswordKnown(server, user);
    }

    QHash<QString, QString> Table;
    QList<PasswordRequest> Asked;
    QStringList Forgotten;
};

// Stands in for TLS: every connection fails on the server's certificate.
class UntrustedSocket : public SocketControl {
public:
    void SetLocalPort(quint16) override {}
    void Connect(const QString&, quint16) override {
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit Failed(SocketFailure::CertificateUntrusted,
                            QStringLiteral("The certificate is self-signed, and untrusted"));
            },
            Qt::QueuedConnection);
    }
    bool SendData(const QByteArray&) override { return false; }
    QByteArray GetData() override { return {}; }
    void Close() override {}
};

} // namespace

// Panels against the kinds of servers cams have beyond the design's plain
// GET: what each shows, and the reason a panel gives when it shows nothing new.
class TestCamServers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PinLocale(); }

    void eachKindOfServer_data() {
        QTest::addColumn<CamBehaviours>("behaviours");
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<QString>("reason"); // empty: the picture is shown
        QTest::newRow("chunked") << CamBehaviours(CamBehaviour::Chunked) << 0 << true << "";
        QTest::newRow("chunked, gzip, left open")
            << (CamBehaviour::Chunked | CamBehaviour::Gzip | CamBehaviour::NeverClose) << 0 << true
            << "";
        QTest::newRow("five redirects") << CamBehaviours() << 5 << true << "";
        QTest::newRow("six redirects") << CamBehaviours() << 6 << true << "Too many redirects";
        QTest::newRow("a redirect loop")
            << CamBehaviours(CamBehaviour::RedirectLoop) << 0 << true << "Too many redirects";
        QTest::newRow("Basic") << CamBehaviours(CamBehaviour::BasicSignIn) << 0 << true << "";
        QTest::newRow("Digest MD5") << CamBehaviours(CamBehaviour::DigestMd5) << 0 << true << "";
        QTest::newRow("Digest SHA-256, redirected")
            << CamBehaviours(CamBehaviour::DigestSha256) << 2 << true << "";
        QTest::newRow("no password") << CamBehaviours(CamBehaviour::DigestMd5) << 0 << false
                                     << "Needs a user name and password";
        QTest::newRow("MJPEG") << CamBehaviours(CamBehaviour::Mjpeg) << 0 << true << "";
        QTest::newRow("not found")
            << CamBehaviours(CamBehaviour::NotFoundPage) << 0 << true << "HTTP 404 Not Found";
        QTest::newRow("damaged") << CamBehaviours(CamBehaviour::DamagedBody) << 0 << true
                                 << "Picture unreadable";
        QTest::newRow("reset") << CamBehaviours(CamBehaviour::Reset) << 0 << true
                               << "Connection reset";
    }

    void eachKindOfServer() {
        QFETCH(CamBehaviours, behaviours);
        QFETCH(int, redirects);
        QFETCH(bool, withPassword);
        QFETCH(QString, reason);
        MainWindowFixture fixture;
        AddCam(fixture, "Cam", behaviours, withPassword);
        fixture.simulator().setRedirects("Cam", redirects);
        fixture.start("Cam");
        if (reason.isEmpty()) {
            QVERIFY(fixture.waitForArrival(0));
            QCOMPARE(fixture.panel(0).Picture().size(), QSize(160, 120));
            QCOMPARE(Description(fixture, 0), NoReason);
            QCOMPARE(fixture.panel(0).UpdatedText(),
                     QStringLiteral(" Tue, 05 Dec 2006 10:00:00 GMT"));
        } else {
            QTRY_COMPARE(Description(fixture, 0), reason + '\n' + NoReason);
            QCOMPARE(fixture.pool().State(0).Reason, reason);
            QVERIFY(fixture.panel(0).Picture().isNull() ||
                    fixture.panel(0).Picture() == fixture.pool().Pictures().notFound);
        }
        // Nothing is left open behind the panel, not even a stream.
        QTRY_VERIFY(fixture.simulator().findChildren<HttpConnection*>().isEmpty());
    }

    // The challenge is kept: each refresh is one request, also once the nonce
    // went stale (answered without anyone being asked); SHA-256 is chosen.
    void aDigestCamCostsOneRequestPerRefresh() {
        MainWindowFixture fixture;
        AddCam(fixture, "Door", CamBehaviour::DigestSha256);
        fixture.simulator().setNonceLifetime(std::chrono::seconds(10));
        fixture.start("Door");
        QVERIFY(fixture.waitForArrival(0));
        QCOMPARE(fixture.simulator().requestCount("Door"), 2);
        QVERIFY(fixture.simulator().lastRequest("Door").contains("algorithm=SHA-256"));
        for (int refresh = 1; refresh <= 3; ++refresh) {
            QVERIFY(Click(fixture.panel(0), "cmdRefresh"));
            QVERIFY(fixture.waitForArrival(0));
        }
        QCOMPARE(fixture.simulator().requestCount("Door"), 5);

        fixture.setServerTime(QDateTime(QDate(2006, 12, 5), QTime(10, 0, 30), Qt::UTC));
        QVERIFY(Click(fixture.panel(0), "cmdRefresh"));
        QVERIFY(fixture.waitForArrival(0));
        QCOMPARE(fixture.simulator().requestCount("Door"), 7);
        QCOMPARE(Description(fixture, 0), NoReason);
        QCOMPARE(fixture.panel(0).UpdatedText(), QStringLiteral(" Tue, 05 Dec 2006 10:00:30 GMT"));
    }

    // The password is in the address only: not in the Host line, a saved
    // picture's name, the status line or any message the program writes.
    void thePasswordGoesNowhereElse() {
        QStringList& messages = CapturedMessages::Texts;
        {
            CapturedMessages captured;
            MainWindowFixture fixture;
            fixture.simulator().addCam("Door", Qt::blue, CamBehaviour::DigestMd5);
            fixture.simulator().setCredentials("Door", "vi3wer", "pa55word");
            AppendCamEntry(fixture.folder().file("00camlist.txt"),
                           {"Door", fixture.simulator().url("Door", true), "30"});
            AppendCamEntry(fixture.folder().file("00camlist.txt"),
                           {"Wrong",
                            "http://vi3wer:wr0ng@127.0.0.1:" +
                                QString::number(fixture.simulator().port()) + "/Door.jpg",
                            "30"});
            fixture.reloadList();
            QVERIFY(Click(Find<QCheckBox>(fixture.form(), "chkSave")));
            fixture.start("Door");
            QVERIFY(fixture.waitForArrival(0));
            fixture.clickPicture(0);
            fixture.setServerTime(QDateTime(QDate(2006, 12, 5), QTime(10, 0, 5), Qt::UTC));
            QVERIFY(Click(fixture.panel(0), "cmdRefresh"));
            QVERIFY(fixture.waitForArrival(0));
            const QStringList saved = QDir(fixture.folder().file("cam")).entryList(QDir::Files);
            QCOMPARE(saved.size(), 1);
            QVERIFY(saved.first().startsWith("Door"));
            QVERIFY(StatusText(fixture).contains("new picture saved as"));
            messages << saved << StatusText(fixture)
                     << QString::fromLatin1(fixture.simulator().lastRequest("Door"));

            fixture.start("Wrong");
            QTRY_VERIFY(!fixture.pool().State(1).Reason.isEmpty());
            fixture.clickPicture(1);
            QVERIFY(Click(fixture.panel(1), "cmdRefresh"));
            QTRY_COMPARE(StatusText(fixture),
                         QStringLiteral("Wrong: User name or password refused"));
            messages << Description(fixture, 1);
        }
        for (const QString& text : messages) {
            QVERIFY2(!text.contains("pa55word") && !text.contains("wr0ng"), qPrintable(text));
            QVERIFY2(!text.contains("Host: vi3wer"), qPrintable(text));
        }
    }

    // A reason stays with the cam until one of its fetches brings a picture;
    // only the selected cam's reaches the status line.
    void aReasonStaysUntilAPictureComes() {
        MainWindowFixture fixture({"Lost", "Other"});
        fixture.simulator().setBehaviours("Lost", CamBehaviour::NotFoundPage);
        fixture.simulator().setBehaviours("Other", CamBehaviour::DamagedBody);
        fixture.start("Lost");
        QTRY_COMPARE(StatusText(fixture), QStringLiteral("Lost: HTTP 404 Not Found"));
        fixture.start("Other");
        QTRY_COMPARE(fixture.pool().State(1).Reason, QStringLiteral("Picture unreadable"));
        QVERIFY(!StatusText(fixture).contains("Other: "));
        QCOMPARE(FindControl(fixture.panel(0), "imgCam")->toolTip(),
                 QStringLiteral("HTTP 404 Not Found"));

        fixture.simulator().setBehaviours("Lost", CamBehaviour::Normal);
        QVERIFY(Click(fixture.panel(0), "cmdRefresh"));
        QVERIFY(fixture.waitForArrival(0));
        QTRY_COMPARE(Description(fixture, 0), NoReason);
        QCOMPARE(FindControl(fixture.panel(0), "imgCam")->toolTip(), QString());
        QCOMPARE(fixture.pool().State(0).Reason, QString());
        QCOMPARE(fixture.pool().State(1).Reason, QStringLiteral("Picture unreadable"));
    }

    // A server that never answers is given up after the interval, when that
    // is shorter than 30 s, and the schedule asks again as ever.
    void silenceIsGivenUpAfterTheInterval() {
        MainWindowFixture fixture;
        AddCam(fixture, "Mute", CamBehaviour::Silent, true, "1");
        fixture.start("Mute");
        QTRY_COMPARE_WITH_TIMEOUT(Description(fixture, 0), "No answer for 1 s\n" + NoReason, 5000);
        QTRY_VERIFY(fixture.simulator().requestCount("Mute") >= 2);
        QVERIFY(fixture.indicatorShown(0));
        QTRY_VERIFY(fixture.simulator().findChildren<HttpConnection*>().size() <= 1);
    }

    // An address with a user and no password asks the store; once the
    // password is known the cam fetches again; a stored password refused is
    // forgotten and asked for again.
    void aPasswordTheAddressLeavesOut() {
        MainWindowFixture fixture;
        TablePasswords passwords;
        fixture.pool().SetPasswords(&passwords);
        AddCam(fixture, "Door", CamBehaviours());
        const QString address =
            fixture.simulator().url("Door").replace("http://", "http://viewer@");
        fixture.simulator().setBehaviours("Door", CamBehaviour::DigestMd5);
        AppendCamEntry(fixture.folder().file("00camlist.txt"), {"Viewer", address, "30"});
        fixture.reloadList();
        fixture.start("Viewer");
        QTRY_COMPARE(passwords.Asked.size(), 1);
        const PasswordRequest asked = passwords.Asked.first();
        QCOMPARE(asked.CamName, QStringLiteral("Viewer"));
        QCOMPARE(asked.User, QStringLiteral("viewer"));
        QCOMPARE(asked.Realm, QStringLiteral("Ombrel cams"));
        QCOMPARE(asked.Server, "127.0.0.1:" + QString::number(fixture.simulator().port()));
        QTRY_COMPARE(fixture.pool().State(0).Reason,
                     QStringLiteral("Needs a user name and password"));

        passwords.Answer(asked.Server, asked.User, "secret");
        QVERIFY(WaitUntil([&] { return fixture.pool().State(0).Reason.isEmpty(); }));
        QCOMPARE(fixture.panel(0).Picture().size(), QSize(160, 120));

        fixture.simulator().setCredentials("Door", "viewer", "changed");
        QVERIFY(Click(fixture.panel(0), "cmdRefresh"));
        QTRY_COMPARE(fixture.pool().State(0).Reason,
                     QStringLiteral("User name or password refused"));
        QCOMPARE(passwords.Forgotten, QStringList{"viewer"});
        QCOMPARE(passwords.Asked.size(), 2);
    }

    // The picture's context menu: the panel's commands, and trusting the
    // certificate only after a fetch that failed on it.
    void trustingACertificateIsOfferedAfterOneWasRefused() {
        MainWindowFixture fixture({"Plain"});
        fixture.pool().SetSocketMaker([](CamScheme scheme) -> std::unique_ptr<SocketControl> {
            if (scheme == CamScheme::Https)
                return std::make_unique<UntrustedSocket>();
            return MakeSocket(scheme);
        });
        AppendCamEntry(fixture.folder().file("00camlist.txt"),
                       {"Secure", "https://127.0.0.1:1/cam.jpg", "30"});
        fixture.reloadList();
        fixture.start("Plain");
        fixture.start("Secure");
        QTRY_COMPARE(fixture.pool().State(1).Reason,
                     QStringLiteral("Certificate not trusted: The certificate is self-signed, and "
                                    "untrusted"));
        QSignalSpy trust(&fixture.pool(), &PanelPool::TrustCertificateRequested);
        for (int slot : {0, 1}) {
            QWidget* picture = FindControl(fixture.panel(slot), "imgCam");
            emit picture->customContextMenuRequested(picture->rect().center());
            auto* menu = fixture.panel(slot).findChild<QMenu*>("mnuPanel");
            QVERIFY(menu);
            QVERIFY(menu->findChild<QAction*>("mnuRefreshNow"));
            QAction* trustEntry = menu->findChild<QAction*>("mnuTrustCertificate");
            QCOMPARE(trustEntry != nullptr, slot == 1);
            if (trustEntry)
                trustEntry->trigger();
            menu->close();
        }
        QCOMPARE(trust.count(), 1);
        QCOMPARE(trust.first().first().toInt(), 1);
    }
};

QTEST_MAIN(TestCamServers)
#include "tst_camservers.moc"
