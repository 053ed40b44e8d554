#include "tests/support/TestSupport.h"
#include "tools/camsim/CamSimulator.h"
#include "tools/camsim/DemoHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDemoHome : public QObject {
    Q_OBJECT

    CamSimulator simulator_;

private slots:
    void initTestCase() { QVERIFY(simulator_.listen()); }

    void camListHasTheFileFormat() {
        const QList<DemoCam> cams{
            {QStringLiteral("garden"), Qt::green, CamBehaviour::Normal, 30},
            {QStringLiteral("market square"), Qt::yellow, CamBehaviour::Trickle, 120},
        };
        const QByteArray base = "http://127.0.0.1:" + QByteArray::number(simulator_.port());
        const QByteArray expected = "\r\n"
                                    "[name]garden\r\n" +
                                    base + "/garden.jpg\r\n30\r\n\r\n" + "[name]market square\r\n" +
                                    base + "/market square.jpg\r\n120\r\n\r\n";
        QCOMPARE(DemoCamList(cams, simulator_), expected);
        QCOMPARE(DemoCamList({}, simulator_), QByteArray("\r\n"));
    }

    void demoHasOneMisbehavingCamOfEachKind() {
        using B = CamBehaviour;
        const QList<CamBehaviours> kinds{
            B::NoLastModified,  B::NotFoundPage,
            B::NoContentLength, B::BodyLongerThanLength,
            B::Flood,           B::DamagedBody,
            B::Silent,          B::NeverClose | B::NoContentLength,
            B::Trickle,         B::Reset,
            B::Chunked,         B::Mjpeg,
            B::DigestSha256,    B::RedirectLoop,
        };
        const QList<DemoCam> cams = DemoCams();
        for (CamBehaviours kind : kinds) {
            const auto count = std::count_if(cams.begin(), cams.end(), [kind](const DemoCam& cam) {
                return cam.behaviours == kind;
            });
            QCOMPARE(count, 1);
        }
        QVERIFY(std::any_of(cams.begin(), cams.end(),
                            [](const DemoCam& cam) { return cam.behaviours == CamBehaviours(); }));
        QVERIFY(std::any_of(cams.begin(), cams.end(),
                            [](const DemoCam& cam) { return cam.redirects > 0; }));
        // The signing-in cam's password is in its address.
        CamSimulator simulator;
        ServeDemoCams(simulator, cams);
        QVERIFY(simulator.listen());
        QVERIFY(DemoCamList(cams, simulator).contains("http://viewer:secret@127.0.0.1:"));
    }

    void anExistingListKeepsTheUsersEntries() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("demo/home"));
        const QString path = folder + QStringLiteral("/00camlist.txt");
        const QList<DemoCam> cams{{QStringLiteral("garden"), Qt::green, CamBehaviour::Normal, 5},
                                  {QStringLiteral("market square"), Qt::red, {}, 10},
                                  {QStringLiteral("pier"), Qt::blue, {}, 10}};
        QString error;
        QVERIFY(WriteDemoHome(folder, cams, simulator_, &error));
        QCOMPARE(ReadFileBytes(path), DemoCamList(cams, simulator_));

        // The simulator was on another port last time; the user deleted the
        // pier, added two cams and pointed market square elsewhere.
        const QByteArray user = "\r\n[name]garden\r\nhttp://127.0.0.1:1/garden.jpg\r\n5\r\n\r\n"
                                "[name]Lake\r\nhttp://lake.example/cam.jpg\r\n60\r\n\r\n"
                                "[name]My pier\r\nhttp://127.0.0.1:1/pier.jpg\r\n3\r\n\r\n"
                                "[name]market square\r\nhttp://127.0.0.1:2/other.jpg\r\n10\r\n";
        WriteFileBytes(path, user);
        QVERIFY(WriteDemoHome(folder, cams, simulator_, &error));
        QByteArray expected = user;
        expected.replace("http://127.0.0.1:1/garden.jpg", simulator_.url("garden").toLatin1());
        expected.replace("http://127.0.0.1:1/pier.jpg", simulator_.url("pier").toLatin1());
        QCOMPARE(ReadFileBytes(path), expected);
    }

    void unwritableFolderIsReported() {
        QTemporaryDir root;
        const QString file = root.filePath(QStringLiteral("plain-file"));
        WriteFileBytes(file, "x");
        QString error;
        QVERIFY(!WriteDemoHome(file + QStringLiteral("/home"), {}, simulator_, &error));
        QVERIFY(error.contains(QStringLiteral("plain-file")));
    }
};

QTEST_MAIN(TestDemoHome)
#include "tst_demohome.moc"
