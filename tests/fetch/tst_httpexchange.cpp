#include "fetch/FetchState.h"
#include "fetch/HttpExchange.h"
#include "platform/net/WinsockControl.h"
#include "tests/support/LocalSockets.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A progress bar over 0 to 100 that refuses other values, and the status line.
class RecordedProgress : public DownloadProgress {
public:
    bool SetProgress(float value) override {
        if (value < 0 || value > 100)
            return false;
        Value = value;
        return true;
    }
    float Progress() const override { return Value; }
    void ShowStatus(const QString& text) override { Statuses << text; }

    float Value = 0;
    QStringList Statuses;
};

// One panel slot's exchange with everything it reports.
struct Slot {
    Slot()
        : Exchange(State, Progress) {}
    explicit Slot(SocketMaker sockets)
        : Exchange(State, Progress, std::move(sockets)) {}

    FetchState State;
    RecordedProgress Progress;
    HttpExchange Exchange;
    QSignalSpy Closed{&Exchange, &HttpExchange::ServerClosed};
    QSignalSpy TooLarge{&Exchange, &HttpExchange::ResponseTooLarge};
    QSignalSpy Failed{&Exchange, &HttpExchange::FetchFailed};

    bool Ended() const { return Closed.count() + TooLarge.count() + Failed.count() > 0; }
    QString Reason() const { return Exchange.Ending().Reason; }
};

// Plain sockets for https too, standing in for TLS: what the exchange asks
// for is counted.
struct PretendTls {
    QList<CamScheme> Asked;
    SocketMaker Maker() {
        return [this](CamScheme scheme) {
            Asked << scheme;
            return std::make_unique<WinsockControl>();
        };
    }
};

// Answers the server's connections one after the other, from the first one
// on, each with its response, then closes it.
void AnswerInTurn(ScriptedServer& server, const QList<QByteArray>& responses, int first = 0) {
    for (int i = 0; i < responses.size(); ++i) {
        QVERIFY2(server.WaitForRequest(first + i), qPrintable(QString::number(first + i)));
        server.Send(responses[i], first + i);
        server.Close(first + i);
    }
}

QByteArray RedirectTo(int code, const QString& location) {
    return "HTTP/1.1 " + QByteArray::number(code) + " Moved\r\nLocation: " + location.toUtf8() +
           "\r\nContent-Length: 0\r\n\r\n";
}

QByteArray Unauthorized(const QByteArray& challenge) {
    return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: " + challenge +
           "\r\nContent-Length: 0\r\n\r\n";
}

const QByteArray Picture =
    "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 4\r\n\r\n"
    "jpeg";

QString LocalHost(const ScriptedServer& server) {
    return QStringLiteral("127.0.0.1:%1").arg(server.Port());
}

QString Address(const ScriptedServer& server, const QString& path) {
    return QStringLiteral("http://") + LocalHost(server) + path;
}

QByteArray Request(const QString& host, const QByteArray& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: " + host.toLatin1() +
           "\r\nConnection: close\r\nAccept: */*\r\n\r\n";
}

QByteArray Header(int contentLength) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
           QByteArray::number(contentLength) + "\r\n\r\n";
}

} // namespace

class TestHttpExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { PinLocale(); }
    void sendsTheRequest_data();
    void sendsTheRequest();
    void addressWithoutPortUsesPort80();
    void unusableAddressesFetchNothing_data();
    void unusableAddressesFetchNothing();
    void headerSplitAcrossArrivals();
    void progressStartsWithTheArrivalAfterTheHeader();
    void bodyLongerThanAnnounced();
    void terminatorBeyondTheSearchedStart();
    void splitAtTheServersClose_data();
    void splitAtTheServersClose();
    void serverThatNeverClosesIsDiscardedByTheNextFetch();
    void onlyAWholeBodyFinishes_data();
    void onlyAWholeBodyFinishes();
    void aWholeAnswerOnAnOpenConnectionEnds();
    void ownCloseRaisesNothing();
    void failedConnectionsEndWithTheirReason_data();
    void failedConnectionsEndWithTheirReason();
    void responseIsCappedAt64MiB_data();
    void responseIsCappedAt64MiB();
    void progressWithoutALengthCountsBytes();
    void chunkedBodiesAreDecoded_data();
    void chunkedBodiesAreDecoded();
    void anMjpegStreamGivesItsFirstPicture();
    void aUserSignsInOnlyWhenAsked();
    void aChallengeIsNeverAnsweredInALoop_data();
    void aChallengeIsNeverAnsweredInALoop();
    void redirectsAreFollowedFiveTimes_data();
    void redirectsAreFollowedFiveTimes();
    void httpsNeverGoesBackToPlainHttp();
    void httpsNeverSpeaksPlainHttp();
    void silenceIsGivenUpAfterTheTimeout();
};

void TestHttpExchange::sendsTheRequest_data() {
    QTest::addColumn<QString>("listenOn");
    QTest::addColumn<QString>("address"); // %1: the server's port
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("path");

    QTest::newRow("scheme") << "127.0.0.1"
                            << "http://127.0.0.1:%1/cam.jpg"
                            << "127.0.0.1:%1" << QByteArray("/cam.jpg");
    QTest::newRow("no scheme") << "127.0.0.1"
                               << "127.0.0.1:%1/cam.jpg"
                               << "127.0.0.1:%1" << QByteArray("/cam.jpg");
    QTest::newRow("upper-case scheme") << "127.0.0.1"
                                       << "HTTP://127.0.0.1:%1/cam.jpg"
                                       << "127.0.0.1:%1" << QByteArray("/cam.jpg");
    QTest::newRow("query with a space") << "127.0.0.1"
                                        << "http://127.0.0.1:%1/snap.cgi?res=2&x=a b"
                                        << "127.0.0.1:%1" << QByteArray("/snap.cgi?res=2&x=a%20b");
    QTest::newRow("spaces in folders") << "127.0.0.1"
                                       << "http://127.0.0.1:%1/cams/live view 2.jpg"
                                       << "127.0.0.1:%1" << QByteArray("/cams/live%20view%202.jpg");
    QTest::newRow("host name") << "127.0.0.1"
                               << "http://localhost:%1/cam.jpg"
                               << "localhost:%1" << QByteArray("/cam.jpg");
    QTest::newRow("IPv6 literal") << "::1"
                                  << "http://[::1]:%1/cam.jpg"
                                  << "[::1]:%1" << QByteArray("/cam.jpg");
}

void TestHttpExchange::sendsTheRequest() {
    QFETCH(QString, listenOn);
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(QByteArray, path);
    ScriptedServer server{QHostAddress(listenOn)};
    if (!server.IsListening())
        QSKIP("This machine cannot listen on that address");
    Slot slot;

    slot.Exchange.BeginFetch(address.arg(server.Port()));
    QVERIFY(server.WaitForRequest());
    QCOMPARE(server.Received(), Request(host.arg(server.Port()), path));
    QCOMPARE(slot.State.HostName, host.arg(server.Port()));
    QCOMPARE(slot.State.RequestPath, QString::fromLatin1(path));
}

void TestHttpExchange::addressWithoutPortUsesPort80() {
    ScriptedServer server{QHostAddress::LocalHost, 80};
    if (!server.IsListening())
        QSKIP("Port 80 is not available to this test");
    Slot slot;
    slot.Exchange.BeginFetch(QStringLiteral("http://127.0.0.1/cam.jpg"));
    QVERIFY(server.WaitForRequest());
    QCOMPARE(server.Received(), Request(QStringLiteral("127.0.0.1"), "/cam.jpg"));
}

void TestHttpExchange::unusableAddressesFetchNothing_data() {
    QTest::addColumn<QString>("address"); // %1: the server's port
    QTest::addColumn<bool>("stateKept");
    QTest::newRow("no path") << "http://127.0.0.1:%1" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("port not a number") << "http://127.0.0.1:%1x/cam.jpg" << false;
    QTest::newRow("port out of range") << "http://127.0.0.1:7%1/cam.jpg" << false;
    QTest::newRow("no host") << "http:///cam.jpg" << false;
}

void TestHttpExchange::unusableAddressesFetchNothing() {
    QFETCH(QString, address);
    QFETCH(bool, stateKept);
    ScriptedServer server;
    Slot slot;
    slot.State.HostName = QStringLiteral("earlier");
    slot.State.ReceiveBuffer = "earlier bytes";
    slot.State.BytesReceived = 13;

    slot.Exchange.BeginFetch(address.contains(QLatin1String("%1")) ? address.arg(server.Port())
                                                                   : address);
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(server.ConnectionCount(), 0);
    QCOMPARE(slot.Closed.count(), 0);
    QCOMPARE(slot.State.HostName == QStringLiteral("earlier"), stateKept);
    QCOMPARE(slot.State.BytesReceived, stateKept ? 13 : 0);
}

void TestHttpExchange::headerSplitAcrossArrivals() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());

    const QByteArray first = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r";
    server.Send(first);
    QTRY_COMPARE(slot.State.ReceiveBuffer.size(), first.size());
    QVERIFY(!slot.State.HeaderComplete);
    QCOMPARE(slot.State.BytesReceived, first.size());

    server.Send("\nabc");
    QTRY_VERIFY(slot.State.HeaderComplete);
    QCOMPARE(slot.State.BytesReceived, 3);
    QCOMPARE(slot.State.ContentLength, 10);
    QCOMPARE(slot.Progress.Statuses, QStringList());
}

void TestHttpExchange::progressStartsWithTheArrivalAfterTheHeader() {
    ScriptedServer server;
    Slot slot;
    slot.Progress.Value = 70; // left over from an earlier download
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());

    server.Send(Header(1000));
    QTRY_VERIFY(slot.State.HeaderComplete);
    QCOMPARE(slot.State.BytesReceived, 0);
    QCOMPARE(slot.Progress.Value, 70.0f);
    QCOMPARE(slot.Progress.Statuses, QStringList());

    server.Send(QByteArray(250, 'j'));
    QTRY_COMPARE(slot.Progress.Statuses, QStringList{"Downloading cam.jpg [25]"});
    QCOMPARE(slot.Progress.Value, 25.0f);

    server.Send(QByteArray(125, 'j'));
    QTRY_COMPARE(slot.Progress.Statuses.size(), 2);
    QCOMPARE(slot.Progress.Statuses.last(), QStringLiteral("Downloading cam.jpg [37.5]"));
}

// The bar refuses values above 100 and keeps its last one; the status line
// still shows it, and the whole body is there when the server closes.
void TestHttpExchange::bodyLongerThanAnnounced() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/snap.cgi?res=2&x=a b")));
    QVERIFY(server.WaitForRequest());

    server.Send(Header(300) + QByteArray(100, 'a'));
    QTRY_VERIFY(slot.State.HeaderComplete);
    server.Send(QByteArray(170, 'b'));
    QTRY_COMPARE(slot.Progress.Statuses.size(), 1);
    QCOMPARE(slot.Progress.Value, 90.0f);
    server.Send(QByteArray(80, 'c'));
    QTRY_COMPARE(slot.Progress.Statuses.size(), 2);
    QCOMPARE(slot.Progress.Value, 90.0f);
    QCOMPARE(slot.Progress.Statuses.last(),
             QStringLiteral("Downloading snap.cgi?res=2&x=a%20b [90]"));

    server.Close();
    QTRY_COMPARE(slot.Closed.count(), 1);
    QVERIFY(slot.Exchange.SplitResponse().startsWith(QStringLiteral("HTTP/1.1 200 OK")));
    QCOMPARE(slot.State.ReceiveBuffer,
             QByteArray(100, 'a') + QByteArray(170, 'b') + QByteArray(80, 'c'));
}

void TestHttpExchange::terminatorBeyondTheSearchedStart() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());

    const QByteArray header =
        "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nX-Pad: " + QByteArray(40000, 'p') + "\r\n\r\n";
    server.Send(header + QByteArray(10, 'b'));
    QTRY_COMPARE(slot.State.ReceiveBuffer.size(), header.size() + 10);
    server.Send(QByteArray(10, 'b'));
    QTRY_COMPARE(slot.State.BytesReceived, header.size() + 20);
    QVERIFY(!slot.State.HeaderComplete);
    QCOMPARE(slot.Progress.Statuses, QStringList());

    server.Close();
    QTRY_COMPARE(slot.Closed.count(), 1);
    QCOMPARE(slot.Exchange.SplitResponse().size(), header.size() - 4);
    QCOMPARE(slot.State.ReceiveBuffer, QByteArray(20, 'b'));
}

void TestHttpExchange::splitAtTheServersClose_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("blank line") << QByteArray("HTTP/1.1 200 OK\r\nX: 1\r\n\r\nbody\r\n\r\nmore")
                                << "HTTP/1.1 200 OK\r\nX: 1" << QByteArray("body\r\n\r\nmore");
    QTest::newRow("empty body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n")
                                << "HTTP/1.1 204 No Content" << QByteArray();
    QTest::newRow("no blank line") << QByteArray("HTTP/1.1 200 OK\r\nX: 1\r\n") << ""
                                   << QByteArray("HTTP/1.1 200 OK\r\nX: 1\r\n");
    QTest::newRow("nothing") << QByteArray() << "" << QByteArray();
}

void TestHttpExchange::splitAtTheServersClose() {
    QFETCH(QByteArray, response);
    QFETCH(QString, header);
    QFETCH(QByteArray, body);
    ScriptedServer server;
    Slot slot;
    QString splitHeader;
    connect(&slot.Exchange, &HttpExchange::ServerClosed, this,
            [&] { splitHeader = slot.Exchange.SplitResponse(); });
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());

    if (!response.isEmpty())
        server.Send(response);
    server.Close();
    QTRY_COMPARE(slot.Closed.count(), 1);
    QCOMPARE(splitHeader, header);
    QCOMPARE(slot.State.ReceiveBuffer, body);
}

void TestHttpExchange::serverThatNeverClosesIsDiscardedByTheNextFetch() {
    ScriptedServer stubborn;
    ScriptedServer next;
    Slot slot;
    slot.Exchange.BeginFetch(Address(stubborn, QStringLiteral("/old.jpg")));
    QVERIFY(stubborn.WaitForRequest());
    stubborn.Send(Header(8) + "old!"); // half of what it announced
    QTRY_COMPARE(slot.State.BytesReceived, 4);
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(slot.Closed.count(), 0);

    stubborn.Send("late");
    slot.Exchange.BeginFetch(Address(next, QStringLiteral("/new.jpg")));
    QCOMPARE(slot.State.ReceiveBuffer, QByteArray());
    QVERIFY(!slot.State.HeaderComplete);
    QCOMPARE(slot.State.ContentLength, 0);
    QCOMPARE(slot.State.BytesReceived, 0);
    QVERIFY(stubborn.WaitForClientClose());

    QVERIFY(next.WaitForRequest());
    next.Send(Header(4) + "new!");
    next.Close();
    QTRY_COMPARE(slot.Closed.count(), 1);
    slot.Exchange.SplitResponse();
    QCOMPARE(slot.State.ReceiveBuffer, QByteArray("new!"));
}

// A whole body finishes the exchange as its last byte comes; a close or reset
// before that cuts it short, which finishes nothing.
void TestHttpExchange::onlyAWholeBodyFinishes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("reason");
    QTest::newRow("all of it") << QByteArray("abcdefgh") << false << true << "";
    QTest::newRow("closed short of it")
        << QByteArray("abcdefg") << false << false << "Picture unreadable";
    QTest::newRow("reset short of it")
        << QByteArray("abcdefg") << true << false << "Connection reset";
}

void TestHttpExchange::onlyAWholeBodyFinishes() {
    QFETCH(QByteArray, body);
    QFETCH(bool, reset);
    QFETCH(bool, finished);
    QFETCH(QString, reason);
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());
    server.Send(Header(8) + body);
    QTRY_COMPARE(slot.State.BytesReceived, body.size());

    if (!finished && reset)
        server.Reset();
    else if (!finished)
        server.Close();
    QTRY_VERIFY(slot.Ended());
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(slot.Closed.count(), finished ? 1 : 0);
    QCOMPARE(slot.Failed.count(), finished ? 0 : 1);
    QCOMPARE(slot.Reason(), reason);
}

// A server that keeps the connection open after all it announced: the
// exchange ends there, closing the connection itself.
void TestHttpExchange::aWholeAnswerOnAnOpenConnectionEnds() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());
    server.Send(Header(8) + "abcd");
    QTRY_COMPARE(slot.State.BytesReceived, 4);
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(slot.Closed.count(), 0);

    server.Send("efgh");
    QTRY_COMPARE(slot.Closed.count(), 1);
    QCOMPARE(slot.Progress.Statuses.last(), QStringLiteral("Downloading cam.jpg [100]"));
    QVERIFY(server.WaitForClientClose());
    slot.Exchange.SplitResponse();
    QCOMPARE(slot.State.ReceiveBuffer, QByteArray("abcdefgh"));
}

void TestHttpExchange::ownCloseRaisesNothing() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());
    server.Send(Header(100) + "part");
    QTRY_COMPARE(slot.State.BytesReceived, 4);

    server.Send("rest");
    slot.Exchange.Close();
    slot.Exchange.Close();
    QVERIFY(server.WaitForClientClose());
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(slot.Closed.count(), 0);
    QCOMPARE(slot.State.BytesReceived, 4);
}

void TestHttpExchange::failedConnectionsEndWithTheirReason_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/cam.jpg").arg(UnusedPort())
                             << "Connection refused";
    QTest::newRow("unknown host") << "http://viewer:secret@no-such-host.invalid/cam.jpg"
                                  << "Host not found: no-such-host.invalid";
}

void TestHttpExchange::failedConnectionsEndWithTheirReason() {
    QFETCH(QString, address);
    QFETCH(QString, reason);
    Slot slot;
    slot.Exchange.BeginFetch(address);
    QCOMPARE(slot.Failed.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(slot.Failed.count(), 1, 20000);
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(slot.Reason(), reason);
    QCOMPARE(slot.Closed.count(), 0);
    QCOMPARE(slot.TooLarge.count(), 0);
    QCOMPARE(slot.Progress.Statuses, QStringList());
    QCOMPARE(slot.State.ReceiveBuffer, QByteArray());
}

void TestHttpExchange::responseIsCappedAt64MiB_data() {
    QTest::addColumn<qsizetype>("responseSize");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exactly the limit") << HttpExchange::MaxResponseBytes << true;
    QTest::newRow("one byte more") << HttpExchange::MaxResponseBytes + 1 << false;
}

void TestHttpExchange::responseIsCappedAt64MiB() {
    QFETCH(qsizetype, responseSize);
    QFETCH(bool, accepted);
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/huge.jpg")));
    QVERIFY(server.WaitForRequest());

    const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\n";
    server.Send(header + QByteArray(responseSize - header.size(), 'h'));
    server.Close();
    QTRY_COMPARE_WITH_TIMEOUT(slot.Closed.count() + slot.TooLarge.count(), 1, 30000);
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(slot.Closed.count(), accepted ? 1 : 0);
    QCOMPARE(slot.TooLarge.count(), accepted ? 0 : 1);
    QCOMPARE(slot.State.ReceiveBuffer.size(), accepted ? responseSize : 0);
}

// The bar cannot show a share of an unknown length: the status line counts
// the body's bytes instead, in the user's number format.
void TestHttpExchange::progressWithoutALengthCountsBytes() {
    ScriptedServer server;
    Slot slot;
    slot.Progress.Value = 70;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());
    server.Send("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\nabc");
    QTRY_VERIFY(slot.State.HeaderComplete);
    server.Send(QByteArray(1000, 'j'));
    QTRY_COMPARE(slot.Progress.Statuses, QStringList{"Downloading cam.jpg [1,003 bytes]"});
    QCOMPARE(slot.Progress.Value, 70.0f);
}

void TestHttpExchange::chunkedBodiesAreDecoded_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("serverCloses");
    QTest::addColumn<QByteArray>("decoded");
    QTest::newRow("uneven chunks, extensions, a trailer, the connection left open")
        << QByteArray("1\r\nj\r\n5;x=y\r\npeg-b\r\nA;q=\"a;b\"\r\nytes-of-a-\r\n8\r\npicture.\r\n"
                      "0\r\nX-Checksum: 1\r\n\r\n")
        << false << QByteArray("jpeg-bytes-of-a-picture.");
    QTest::newRow("broken") << QByteArray("4\r\njpegX\r\n0\r\n\r\n") << false << QByteArray();
    QTest::newRow("cut short by the close")
        << QByteArray("10\r\nonly a part") << true << QByteArray();
}

// The body ends with its last chunk, without waiting for the server; one that
// can never be read whole is handed on empty, which no picture loader reads.
void TestHttpExchange::chunkedBodiesAreDecoded() {
    QFETCH(QByteArray, body);
    QFETCH(bool, serverCloses);
    QFETCH(QByteArray, decoded);
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());
    server.Send(
        "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n\r\n" + body);
    if (serverCloses)
        server.Close();
    QTRY_COMPARE(slot.Closed.count(), 1);
    QVERIFY(serverCloses || server.WaitForClientClose());
    QCOMPARE(slot.Exchange.SplitResponse(),
             QStringLiteral(
                 "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked"));
    QCOMPARE(slot.State.ReceiveBuffer, decoded);
}

// The stream's first picture is the response, with its own header lines; the
// rest of the stream is never waited for.
void TestHttpExchange::anMjpegStreamGivesItsFirstPicture() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/video.cgi")));
    QVERIFY(server.WaitForRequest());
    const QByteArray part = "Content-Type: image/jpeg\r\nContent-Length: 4\r\n"
                            "Last-Modified: Tue, 05 Dec 2006 10:00:00 GMT\r\n";
    server.Send("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=frame\r\n\r\n"
                "--frame\r\n" +
                part + "\r\njpeg\r\n--frame\r\n" + part);
    QTRY_COMPARE(slot.Closed.count(), 1);
    QVERIFY(server.WaitForClientClose());
    QCOMPARE(slot.Exchange.SplitResponse(), "HTTP/1.1 200 OK\r\n" + part.chopped(2));
    QCOMPARE(slot.State.ReceiveBuffer, QByteArray("jpeg"));
}

// The design's request goes out until a 401 asks for more; then the one line
// more is Authorization, and the next fetch answers the kept challenge at
// once. The user and password reach neither the Host line nor the path.
void TestHttpExchange::aUserSignsInOnlyWhenAsked() {
    ScriptedServer server;
    Slot slot;
    const QString host = LocalHost(server);
    const QString address = "http://vi%40ewer:se:cret@" + host + "/cam.jpg";
    slot.Exchange.BeginFetch(address);
    AnswerInTurn(server, {Unauthorized("Basic realm=\"cams\""), Picture});
    QTRY_COMPARE(slot.Closed.count(), 1);
    const QByteArray plain = Request(host, "/cam.jpg");
    QCOMPARE(server.Received(0), plain);
    QCOMPARE(server.Received(1), plain.chopped(2) + "Authorization: Basic " +
                                     QByteArray("vi@ewer:se:cret").toBase64() + "\r\n\r\n");
    QCOMPARE(slot.Reason(), QString());
    QVERIFY(
        slot.Exchange.Record().Request.contains(u"Authorization: Basic \u2022\u2022\u2022\u2022"));

    slot.Exchange.BeginFetch(address);
    AnswerInTurn(server, {Picture}, 2);
    QTRY_COMPARE(slot.Closed.count(), 2);
    QCOMPARE(server.Received(2), server.Received(1));
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(server.ConnectionCount(), 3);
}

void TestHttpExchange::aChallengeIsNeverAnsweredInALoop_data() {
    QTest::addColumn<QString>("userInfo");
    QTest::addColumn<QList<QByteArray>>("responses");
    QTest::addColumn<QString>("reason");
    const auto digest = [](const QByteArray& nonce, bool stale = false) {
        return Unauthorized("Digest realm=\"cams\", qop=\"auth\", nonce=\"" + nonce + "\"" +
                            (stale ? ", stale=true" : ""));
    };
    const QString refused = QStringLiteral("User name or password refused");
    const QString needed = QStringLiteral("Needs a user name and password");
    QTest::newRow("Basic refused")
        << "viewer:secret@" << QList{Unauthorized("Basic realm=x"), Unauthorized("Basic realm=x")}
        << refused;
    QTest::newRow("Digest, the same nonce again")
        << "viewer:secret@" << QList{digest("a"), digest("a")} << refused;
    QTest::newRow("Digest, stale twice")
        << "viewer:secret@" << QList{digest("a"), digest("b", true), digest("c", true)} << refused;
    QTest::newRow("no user") << "" << QList{Unauthorized("Basic realm=x")} << needed;
    QTest::newRow("a user without a password") << "viewer@" << QList{digest("a")} << needed;
    QTest::newRow("a scheme nobody answers")
        << "viewer:secret@" << QList{Unauthorized("Bearer realm=x")} << "";
}

// A server that keeps asking gets one answer, or two when it says its nonce
// went stale; then the fetch ends with the 401 and its reason.
void TestHttpExchange::aChallengeIsNeverAnsweredInALoop() {
    QFETCH(QString, userInfo);
    QFETCH(QList<QByteArray>, responses);
    QFETCH(QString, reason);
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch("http://" + userInfo + LocalHost(server) + "/cam.jpg");
    AnswerInTurn(server, responses);
    QTRY_COMPARE(slot.Closed.count(), 1);
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(server.ConnectionCount(), responses.size());
    QCOMPARE(slot.Reason(), reason);
    QVERIFY(slot.Exchange.SplitResponse().startsWith(u"HTTP/1.1 401"));
}

void TestHttpExchange::redirectsAreFollowedFiveTimes_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<QString>("reason");
    QTest::newRow("five") << 5 << "";
    QTest::newRow("a sixth") << 6 << "Too many redirects";
}

// Relative or absolute, each Location is followed, five times at most; the
// last response is the fetch's.
void TestHttpExchange::redirectsAreFollowedFiveTimes() {
    QFETCH(int, hops);
    QFETCH(QString, reason);
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cams/cam.jpg")));
    const int codes[] = {301, 302, 303, 307, 308, 301};
    const QString locations[] = {
        "hop1", "/hop2", Address(server, "/x/hop3"), "../hop4", "//" + LocalHost(server) + "/hop5",
        "hop6"};
    QList<QByteArray> responses;
    for (int hop = 0; hop < hops; ++hop)
        responses << RedirectTo(codes[hop], locations[hop]);
    if (hops <= MaxRedirectHops)
        responses << Picture;
    AnswerInTurn(server, responses);
    QTRY_COMPARE(slot.Closed.count(), 1);
    QCOMPARE(slot.Reason(), reason);
    QVERIFY(server.Received(5).startsWith("GET /hop5 HTTP/1.1\r\n"));
    QCOMPARE(slot.Exchange.Record().Redirects.size(), 5);
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(server.ConnectionCount(), 6);
}

// From https a redirect never leads back to plain http; from http it leads on
// to https over the socket for https.
void TestHttpExchange::httpsNeverGoesBackToPlainHttp() {
    PretendTls tls;
    Slot slot(tls.Maker());
    ScriptedServer secure;
    ScriptedServer plain;
    const QString secureAddress = "https://" + LocalHost(secure) + "/cam.jpg";
    slot.Exchange.BeginFetch(secureAddress);
    AnswerInTurn(secure, {RedirectTo(302, Address(plain, "/cam.jpg"))});
    QTRY_COMPARE(slot.Closed.count(), 1);
    QCOMPARE(slot.Reason(), QStringLiteral("Redirect from https to plain http refused"));

    slot.Exchange.BeginFetch(Address(plain, "/cam.jpg"));
    AnswerInTurn(plain, {RedirectTo(301, secureAddress)});
    AnswerInTurn(secure, {Picture}, 1);
    QTRY_COMPARE(slot.Closed.count(), 2);
    QCOMPARE(slot.Reason(), QString());
    QCOMPARE(tls.Asked, (QList{CamScheme::Https, CamScheme::Http}));
    QVERIFY(DeliverPendingSocketEvents());
    QCOMPARE(plain.ConnectionCount(), 1);
}

// An https address in any case speaks TLS from the first byte: a server that
// only speaks plain HTTP never sees the request.
void TestHttpExchange::httpsNeverSpeaksPlainHttp() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.BeginFetch("HTTPS://" + LocalHost(server) + "/cam.jpg");
    QTRY_VERIFY(!server.Received().isEmpty());
    server.Close();
    QTRY_COMPARE(slot.Failed.count(), 1);
    QVERIFY2(slot.Reason().startsWith("Connection failed: TLS handshake failed: "),
             qPrintable(slot.Reason()));
    QVERIFY(!server.Received().contains("GET"));
    QCOMPARE(server.ConnectionCount(), 1);
}

// Seconds count as the caller's clock ticks; a byte that arrives starts the
// count again. An ended fetch counts nothing.
void TestHttpExchange::silenceIsGivenUpAfterTheTimeout() {
    ScriptedServer server;
    Slot slot;
    slot.Exchange.SetAnswerTimeout(2);
    slot.Exchange.BeginFetch(Address(server, QStringLiteral("/cam.jpg")));
    QVERIFY(server.WaitForRequest());
    slot.Exchange.OneSecondPassed();
    server.Send("HTTP/1.1 200 OK\r\n");
    QTRY_VERIFY(!slot.State.ReceiveBuffer.isEmpty());
    slot.Exchange.OneSecondPassed();
    slot.Exchange.OneSecondPassed();
    QVERIFY(!slot.Ended());
    slot.Exchange.OneSecondPassed();
    QCOMPARE(slot.Failed.count(), 1);
    QCOMPARE(slot.Reason(), QStringLiteral("No answer for 2 s"));
    QVERIFY(server.WaitForClientClose());
    slot.Exchange.OneSecondPassed();
    slot.Exchange.OneSecondPassed();
    QCOMPARE(slot.Failed.count(), 1);
}

QTEST_GUILESS_MAIN(TestHttpExchange)
#include "tst_httpexchange.moc"
