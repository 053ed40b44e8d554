#include "fetch/ChunkedBody.h"
#include "tests/support/LocalSockets.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/SimClient.h"
#include "tools/camsim/CamSimulator.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(CamBehaviours)

namespace {

const QDateTime FixedNow(QDate(2006, 12, 5), QTime(10, 0), Qt::UTC);

// Reads a connection with plain POSIX calls while the simulator's events run:
// Qt reports a reset like an orderly close, errno tells them apart. Gives the
// errno of the failed read, 0 for an orderly close, -1 for no end in time.
int ReadUntilEnd(quint16 port, const QByteArray& request, QByteArray* received) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int result = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.constData(), size_t(request.size()), 0) == request.size()) {
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        WaitUntil([&] {
            if (result >= 0) // a reset is reported once only
                return true;
            char buffer[4096];
            ssize_t count;
            while ((count = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                received->append(buffer, count);
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                result = count == 0 ? 0 : errno;
            return result >= 0;
        });
    }
    ::close(fd);
    return result;
}

QByteArray Gunzipped(const QByteArray& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    QByteArray bytes(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = uInt(bytes.size());
    const bool done = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    bytes.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return done ? bytes : QByteArray();
}

} // namespace

// The simulator answering over real sockets: every behaviour's bytes, the
// change period, the recorded requests.
class TestCamSimulator : public QObject {
    Q_OBJECT

    CamSimulator* simulator_ = nullptr;
    QDateTime now_;

    Received get(const QByteArray& target, std::chrono::milliseconds wait = 5s) {
        return Exchange(simulator_->port(), CamRequest(target), wait);
    }
    void behave(CamBehaviours behaviours) {
        simulator_->setBehaviours(QStringLiteral("garden"), behaviours);
    }

private slots:
    void init() {
        simulator_ = new CamSimulator(this);
        now_ = FixedNow;
        simulator_->setTimeSource([this] { return now_; });
        simulator_->addCam(QStringLiteral("garden"), QColor(60, 140, 70));
        simulator_->addCam(QStringLiteral("market square"), Qt::yellow);
        QVERIFY(simulator_->listen());
    }

    void cleanup() { delete simulator_; }

    void answersFollowTheBehaviour_data() {
        QTest::addColumn<CamBehaviours>("behaviours");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("bodyPerAnnounced"); // 0: no Content-Length
        QTest::addColumn<bool>("lastModified");
        QTest::addColumn<bool>("isPicture");
        using B = CamBehaviour;
        QTest::newRow("normal") << CamBehaviours() << true << 1 << true << true;
        QTest::newRow("no Last-Modified")
            << CamBehaviours(B::NoLastModified) << true << 1 << false << true;
        QTest::newRow("no Content-Length")
            << CamBehaviours(B::NoContentLength) << true << 0 << true << true;
        QTest::newRow("body longer than announced")
            << CamBehaviours(B::BodyLongerThanLength) << true << 2 << true << true;
        QTest::newRow("damaged body")
            << CamBehaviours(B::DamagedBody) << true << 1 << true << false;
        QTest::newRow("404 page") << CamBehaviours(B::NotFoundPage) << false << 1 << false << false;
        QTest::newRow("switches combine")
            << (B::NoLastModified | B::NoContentLength) << true << 0 << false << true;
    }

    void answersFollowTheBehaviour() {
        QFETCH(CamBehaviours, behaviours);
        QFETCH(bool, found);
        QFETCH(int, bodyPerAnnounced);
        QFETCH(bool, lastModified);
        QFETCH(bool, isPicture);

        behave(behaviours);
        const Received received = get("/garden.jpg");
        QVERIFY(received.closedByServer);
        const Answer answer = SplitAnswer(received.bytes);
        QCOMPARE(answer.statusLine, found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found");
        QCOMPARE(HeaderValue(answer, "Content-Type: "), found ? "image/jpeg" : "text/html");
        const QByteArray announced = HeaderValue(answer, "Content-Length: ");
        QVERIFY(answer.body.size() > 1);
        if (bodyPerAnnounced == 0)
            QVERIFY(announced.isNull());
        else
            QCOMPARE(announced.toLongLong(), answer.body.size() / bodyPerAnnounced);
        QCOMPARE(HeaderValue(answer, "Last-Modified: "),
                 lastModified ? QByteArray("Tue, 05 Dec 2006 10:00:00 GMT") : QByteArray());
        QCOMPARE(answer.headerLines.size(), 1 + int(bodyPerAnnounced > 0) + int(lastModified));
        QCOMPARE(DecodedJpegSize(answer.body), isPicture ? QSize(640, 480) : QSize());
    }

    // What a server sends unasked or while the cam writes its file: the same
    // picture in other forms.
    void contentSwitchesReshapeThePicture_data() {
        QTest::addColumn<CamBehaviours>("behaviours");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<qint64>("announced"); // -1: the body's size
        using B = CamBehaviour;
        QTest::newRow("torn") << CamBehaviours(B::Torn) << QByteArray("image/jpeg") << QByteArray()
                              << qint64(-1);
        QTest::newRow("short body") << CamBehaviours(B::ShortBody) << QByteArray("image/jpeg")
                                    << QByteArray() << qint64(2147483648);
        QTest::newRow("gzip") << CamBehaviours(B::Gzip) << QByteArray("image/jpeg")
                              << QByteArray("gzip") << qint64(-1);
        QTest::newRow("WebP") << CamBehaviours(B::WebP) << QByteArray("image/webp") << QByteArray()
                              << qint64(-1);
    }

    void contentSwitchesReshapeThePicture() {
        QFETCH(CamBehaviours, behaviours);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, encoding);
        QFETCH(qint64, announced);
        const QByteArray picture = SplitAnswer(get("/garden.jpg").bytes).body;
        behave(behaviours);
        const Answer answer = SplitAnswer(get("/garden.jpg").bytes);
        QCOMPARE(HeaderValue(answer, "Content-Type: "), contentType);
        QCOMPARE(HeaderValue(answer, "Content-Encoding: "), encoding);
        QCOMPARE(HeaderValue(answer, "Content-Length: ").toLongLong(),
                 announced < 0 ? answer.body.size() : announced);
        if (behaviours.testFlag(CamBehaviour::Torn))
            QCOMPARE(answer.body, picture.left(picture.size() / 2));
        else if (behaviours.testFlag(CamBehaviour::Gzip))
            QCOMPARE(Gunzipped(answer.body), picture);
        else if (behaviours.testFlag(CamBehaviour::WebP))
            QCOMPARE(QImage::fromData(answer.body, "WEBP").size(), QSize(640, 480));
        else
            QCOMPARE(answer.body, picture);
    }

    // A body sent chunked as servers without the length beforehand send it:
    // uneven chunks, sizes in both letter cases, extensions, a trailer.
    void chunkedAnswersAreUneven() {
        const QByteArray picture = SplitAnswer(get("/garden.jpg").bytes).body;
        behave(CamBehaviour::Chunked);
        const Answer answer = SplitAnswer(get("/garden.jpg").bytes);
        QCOMPARE(HeaderValue(answer, "Transfer-Encoding: "), QByteArray("chunked"));
        QVERIFY(HeaderValue(answer, "Content-Length: ").isNull());
        QVERIFY(answer.body.startsWith("1\r\n"));
        QVERIFY(answer.body.contains("\r\n12c\r\n") && answer.body.contains("\r\nABD\r\n"));
        QVERIFY(answer.body.contains(";part=1;note=\"uneven; on purpose\"\r\n"));
        QVERIFY(answer.body.endsWith("0\r\nX-Picture-Bytes: " + QByteArray::number(picture.size()) +
                                     "\r\n\r\n"));
        QCOMPARE(DecodeChunkedBody(answer.body), picture);
    }

    // A chain of redirects in the three forms a Location takes, and a loop.
    void redirectsLeadOnToThePicture() {
        simulator_->setRedirects(QStringLiteral("garden"), 3);
        const QByteArray base = "http://127.0.0.1:" + QByteArray::number(simulator_->port());
        const QList<std::pair<QByteArray, QByteArray>> hops{
            {"/garden.jpg", "HTTP/1.1 301 Moved Permanently"},
            {"/garden.jpg?hop=1", "HTTP/1.1 302 Found"},
            {"/garden.jpg?hop=2", "HTTP/1.1 307 Temporary Redirect"}};
        const QList<QByteArray> locations{"/garden.jpg?hop=1", base + "/garden.jpg?hop=2",
                                          "garden.jpg?hop=3"};
        for (int hop = 0; hop < hops.size(); ++hop) {
            const Answer answer = SplitAnswer(get(hops[hop].first).bytes);
            QCOMPARE(answer.statusLine, hops[hop].second);
            QCOMPARE(HeaderValue(answer, "Location: "), locations[hop]);
        }
        QCOMPARE(SplitAnswer(get("/garden.jpg?hop=3").bytes).statusLine, "HTTP/1.1 200 OK");

        behave(CamBehaviour::RedirectLoop);
        QCOMPARE(HeaderValue(SplitAnswer(get("/garden.jpg").bytes), "Location: "),
                 "/garden.jpg?loop=1");
        QCOMPARE(HeaderValue(SplitAnswer(get("/garden.jpg?loop=1").bytes), "Location: "),
                 "/garden.jpg");
    }

    // An MJPEG stream goes on for as long as the client stays; a silent cam
    // never says a word.
    void streamsAndSilence_data() {
        QTest::addColumn<CamBehaviours>("behaviours");
        QTest::addColumn<int>("parts"); // at least; -1: nothing at all
        QTest::newRow("MJPEG") << CamBehaviours(CamBehaviour::Mjpeg) << 2;
        QTest::newRow("silent") << CamBehaviours(CamBehaviour::Silent) << -1;
    }

    void streamsAndSilence() {
        QFETCH(CamBehaviours, behaviours);
        QFETCH(int, parts);
        behave(behaviours);
        const Received received = get("/garden.jpg", 700ms);
        QVERIFY(!received.closedByServer);
        if (parts < 0) {
            QCOMPARE(received.bytes, QByteArray());
            return;
        }
        const Answer answer = SplitAnswer(received.bytes);
        QCOMPARE(HeaderValue(answer, "Content-Type: "),
                 QByteArray("multipart/x-mixed-replace; boundary=ombrelframe"));
        QVERIFY(answer.body.count("--ombrelframe\r\nContent-Type: image/jpeg\r\n") >= parts);
    }

    void signInIsAsked_data() {
        QTest::addColumn<CamBehaviours>("behaviours");
        QTest::addColumn<QList<QByteArray>>("challenges"); // the start of each
        QTest::newRow("Basic") << CamBehaviours(CamBehaviour::BasicSignIn)
                               << QList<QByteArray>{"Basic realm=\"Ombrel cams\""};
        QTest::newRow("Digest MD5") << CamBehaviours(CamBehaviour::DigestMd5)
                                    << QList<QByteArray>{"Digest realm=\"Ombrel cams\""};
        QTest::newRow("Digest SHA-256")
            << CamBehaviours(CamBehaviour::DigestSha256)
            << QList<QByteArray>{"Digest realm=\"Ombrel cams\"", "Digest realm=\"Ombrel cams\""};
    }

    // A request without a fitting Authorization line gets a 401 with the
    // challenges, SHA-256 first; Basic with the cam's user and password passes.
    void signInIsAsked() {
        QFETCH(CamBehaviours, behaviours);
        QFETCH(QList<QByteArray>, challenges);
        behave(behaviours);
        const Answer answer = SplitAnswer(get("/garden.jpg").bytes);
        QCOMPARE(answer.statusLine, "HTTP/1.1 401 Unauthorized");
        QList<QByteArray> offered;
        for (const QByteArray& line : answer.headerLines)
            if (line.startsWith("WWW-Authenticate: "))
                offered << line.mid(18);
        QCOMPARE(offered.size(), challenges.size());
        for (int i = 0; i < offered.size(); ++i)
            QVERIFY2(offered[i].startsWith(challenges[i]), offered[i].constData());
        if (offered.size() == 2)
            QVERIFY(offered[0].endsWith("algorithm=SHA-256"));
        if (behaviours.testFlag(CamBehaviour::BasicSignIn)) {
            const QByteArray request = CamRequest("/garden.jpg").chopped(2) +
                                       "Authorization: Basic dmlld2VyOnNlY3JldA==\r\n\r\n";
            QCOMPARE(SplitAnswer(Exchange(simulator_->port(), request).bytes).statusLine,
                     "HTTP/1.1 200 OK");
        }
    }

    void requestCountsAreServed() {
        get("/garden.jpg");
        get("/garden.jpg?again");
        const Answer answer = SplitAnswer(get("/requests.txt").bytes);
        QCOMPARE(answer.body, QByteArray("garden 2\nmarket square 0\n"));
    }

    void addressesFindTheirCam_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("cam");
        QTest::newRow("percent-encoded space")
            << CamRequest("/market%20square.jpg") << QStringLiteral("market square");
        QTest::newRow("query ignored") << CamRequest("/garden.jpg?t=1&x=a%20b") << "garden";
        QTest::newRow("unknown cam") << CamRequest("/harbour.jpg") << QString();
        QTest::newRow("other extension") << CamRequest("/garden.png") << QString();
        QTest::newRow("name in a folder") << CamRequest("/cams/garden.jpg") << QString();
        QTest::newRow("not a GET") << QByteArray("POST /garden.jpg HTTP/1.1\r\n\r\n") << QString();
    }

    void addressesFindTheirCam() {
        QFETCH(QByteArray, request);
        QFETCH(QString, cam);
        const Answer answer = SplitAnswer(Exchange(simulator_->port(), request).bytes);
        QCOMPARE(answer.statusLine, cam.isEmpty() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK");
        QCOMPARE(simulator_->requestCount(QStringLiteral("garden")), int(cam == "garden"));
        QCOMPARE(HeaderValue(answer, "Content-Length: ").toLongLong(), answer.body.size());
    }

    void lastModifiedChangesOncePerPeriod_data() {
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<QList<int>>("offsetsMs");
        QTest::addColumn<QList<int>>("stampSeconds");
        QTest::newRow("5 s") << 5000 << QList<int>{0, 4999, 5000, 12000} << QList<int>{0, 0, 5, 10};
        // Shorter periods still give a new date each time, one second apart.
        QTest::newRow("250 ms") << 250 << QList<int>{0, 249, 250, 760} << QList<int>{0, 0, 1, 3};
        QTest::newRow("clock set back") << 1000 << QList<int>{-5000} << QList<int>{0};
    }

    void lastModifiedChangesOncePerPeriod() {
        QFETCH(int, periodMs);
        QFETCH(QList<int>, offsetsMs);
        QFETCH(QList<int>, stampSeconds);
        simulator_->setPeriod(std::chrono::milliseconds(periodMs));
        Answer previous;
        for (qsizetype i = 0; i < offsetsMs.size(); ++i) {
            now_ = FixedNow.addMSecs(offsetsMs[i]);
            const Answer answer = SplitAnswer(get("/garden.jpg").bytes);
            const QByteArray stamp = HeaderValue(answer, "Last-Modified: ");
            QCOMPARE(stamp, "Tue, 05 Dec 2006 10:00:" +
                                QByteArray::number(stampSeconds[i]).rightJustified(2, '0') +
                                " GMT");
            // The picture is drawn anew exactly when the date changes.
            if (i > 0)
                QCOMPARE(answer.body == previous.body,
                         stamp == HeaderValue(previous, "Last-Modified: "));
            previous = answer;
        }
    }

    void picturesHaveTheRequestedSize() {
        for (const QSize size : {QSize(1920, 1080), QSize(33, 17)}) {
            simulator_->setPictureSize(size);
            QCOMPARE(DecodedJpegSize(SplitAnswer(get("/garden.jpg").bytes).body), size);
        }
    }

    // Measurements need pictures that compress like a cam's, not like a
    // plain colour.
    void photoLikePicturesCompressLikePhotographs() {
        simulator_->setPictureSize({1920, 1080});
        const qsizetype plain = SplitAnswer(get("/garden.jpg").bytes).body.size();
        simulator_->setPhotoLike(true);
        const QByteArray photo = SplitAnswer(get("/garden.jpg").bytes).body;
        QCOMPARE(DecodedJpegSize(photo), QSize(1920, 1080));
        QVERIFY2(photo.size() > 150'000 && photo.size() > 3 * plain,
                 qPrintable(QString::number(photo.size())));
        // Two takes, one after the other: every new period brings other bytes.
        simulator_->setPeriod(std::chrono::milliseconds(1000));
        QByteArray takes[3];
        for (int period = 0; period < 3; ++period) {
            now_ = FixedNow.addSecs(period);
            takes[period] = SplitAnswer(get("/garden.jpg").bytes).body;
        }
        QVERIFY(takes[1] != takes[0]);
        QCOMPARE(takes[2], takes[0]);
    }

    void trickleSplitsTheHeaderAcrossArrivals() {
        simulator_->setTrickle(16, 5ms);
        simulator_->setPictureSize({64, 48});
        const QByteArray atOnce = get("/garden.jpg").bytes;
        behave(CamBehaviour::Trickle);
        const Received trickled = get("/garden.jpg");
        QVERIFY(trickled.closedByServer);
        QCOMPARE(trickled.bytes, atOnce);
        const qsizetype headerSize = atOnce.indexOf("\r\n\r\n") + 4;
        qsizetype seen = 0;
        int arrivalsForHeader = 0;
        while (seen < headerSize)
            seen += trickled.arrivals.at(arrivalsForHeader++);
        QVERIFY2(arrivalsForHeader >= 3, qPrintable(QString::number(arrivalsForHeader)));
    }

    void resetSendsPartThenResets_data() {
        QTest::addColumn<CamBehaviours>("behaviours");
        QTest::addColumn<bool>("headerComplete");
        QTest::addColumn<bool>("bodyComplete");
        QTest::newRow("in the body") << CamBehaviours(CamBehaviour::Reset) << true << false;
        QTest::newRow("in the header")
            << CamBehaviours(CamBehaviour::ResetInHeader) << false << false;
        QTest::newRow("after the answer")
            << CamBehaviours(CamBehaviour::ResetAfterAnswer) << true << true;
    }

    void resetSendsPartThenResets() {
        QFETCH(CamBehaviours, behaviours);
        QFETCH(bool, headerComplete);
        QFETCH(bool, bodyComplete);
        behave(behaviours);
        QByteArray received;
        QCOMPARE(ReadUntilEnd(simulator_->port(), CamRequest("/garden.jpg"), &received),
                 ECONNRESET);
        QVERIFY(received.startsWith("HTTP/1.1 200 OK"));
        QCOMPARE(received.contains("\r\n\r\n"), headerComplete);
        if (headerComplete) {
            const Answer answer = SplitAnswer(received);
            QVERIFY(answer.body.size() > 0);
            QCOMPARE(answer.body.size() == HeaderValue(answer, "Content-Length: ").toLongLong(),
                     bodyComplete);
        }

        // Switched back while running, the cam closes in order.
        behave(CamBehaviour::Normal);
        QCOMPARE(ReadUntilEnd(simulator_->port(), CamRequest("/garden.jpg"), &received), 0);
    }

    void neverCloseSendsEverythingAndKeepsTheSocket() {
        behave(CamBehaviour::NeverClose);
        const Received received = get("/garden.jpg", 500ms);
        QVERIFY(!received.closedByServer);
        QCOMPARE(DecodedJpegSize(SplitAnswer(received.bytes).body), QSize(640, 480));
    }

    void requestsAreRecordedAsSent() {
        const QByteArray request = CamRequest("/garden.jpg");
        QSignalSpy served(simulator_, &CamSimulator::requestReceived);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, simulator_->port());
        QVERIFY(socket.waitForConnected(2000));
        // The header in two pieces, then bytes after its blank line.
        socket.write(request.left(10));
        socket.flush();
        QVERIFY(DeliverPendingSocketEvents());
        QCOMPARE(served.size(), 0);
        socket.write(request.mid(10) + "extra");
        QVERIFY(served.wait(2000));
        QCOMPARE(served.at(0).at(0).toString(), QStringLiteral("garden"));
        QCOMPARE(simulator_->lastRequest(QStringLiteral("garden")), request);
        QCOMPARE(simulator_->lastRequest(), request);

        // An unknown address is recorded overall but not for the cam.
        const QByteArray unknown = CamRequest("/nowhere.jpg");
        Exchange(simulator_->port(), unknown);
        QCOMPARE(simulator_->lastRequest(), unknown);
        QCOMPARE(simulator_->lastRequest(QStringLiteral("garden")), request);
        QCOMPARE(served.last().at(0).toString(), QString());
    }

    void endlessRequestHeaderIsDropped() {
        const Received received =
            Exchange(simulator_->port(), "GET /garden.jpg HTTP/1.1\r\n" + QByteArray(70000, 'x'));
        QVERIFY(received.closedByServer);
        QVERIFY(received.bytes.isEmpty());
        QVERIFY(simulator_->lastRequest().isEmpty());
    }
};

QTEST_MAIN(TestCamSimulator)
#include "tst_camsimulator.moc"
