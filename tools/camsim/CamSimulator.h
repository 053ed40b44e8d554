#pragma once

#include "platform/events/Clock.h"
#include "tools/camsim/CamBehaviour.h"
#include "tools/camsim/ChangeSchedule.h"
#include "tools/camsim/PictureMaker.h"
#include "tools/camsim/SignInGate.h"

#include <QColor>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSize>

#include <chrono>

class HttpConnection;
class QTcpServer;
struct Delivery;

// A local HTTP server standing in for the servers of several cams. GET
// /<name>.jpg answers with the cam's picture, redrawn and stamped with a new
// Last-Modified date once per period; GET /requests.txt with a line "<name>
// <count>" per cam, the requests it got; any other request gets a 404 page.
// The raw bytes of the last request are kept, per cam and overall, so that
// tests can check exactly what a client sent.
class CamSimulator : public QObject {
    Q_OBJECT

public:
    explicit CamSimulator(QObject* parent = nullptr);
    ~CamSimulator() override;

    // Starts listening; port 0 takes any free port. False with errorString()
    // when the port cannot be had.
    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const;
    QString errorString() const;

    // The address at which a client finds the cam, e.g.
    // http://127.0.0.1:8080/garden.jpg. Spaces in the name stay as they are,
    // as a user would type them; the server takes them percent-encoded or not.
    // With `withPassword`, a cam that asks for a sign-in gets its user and
    // password in the address (http://viewer:secret@127.0.0.1:8080/door.jpg).
    QString url(const QString& camName, bool withPassword = false) const;

    // Adds a cam, or changes the colour and behaviour of the cam of that name.
    void addCam(const QString& name, const QColor& colour, CamBehaviours behaviours = {});
    // Takes effect from the next request; unknown names are ignored.
    void setBehaviours(const QString& camName, CamBehaviours behaviours);
    // Serves these bytes as the cam's picture from the next request on,
    // whatever the period; empty goes back to drawn pictures.
    void setPicture(const QString& camName, const QByteArray& picture);
    QStringList camNames() const;
    // The user and password a signing-in cam admits (viewer and secret).
    void setCredentials(const QString& camName, const QString& user, const QString& password);
    // The cam's picture is reached through this many redirects (301, 302,
    // 307, 303, 308 in turn; Locations absolute, absolute paths and relative).
    void setRedirects(const QString& camName, int hops);
    // How long a Digest nonce stays fresh, by the time source (default 60 s).
    void setNonceLifetime(std::chrono::milliseconds lifetime);

    // The length of one Last-Modified period (default 5 s). Changing it, or
    // the time source, starts the first period anew.
    void setPeriod(std::chrono::milliseconds period);
    // Picture size in pixels (default 640 x 480), kept within 1 to 8192.
    void setPictureSize(const QSize& size);
    // Textured pictures that compress like photographs (see PictureMaker).
    // Such a cam alternates between two takes, drawn with the first two
    // stamps it served, so that many large cams cost the simulator two
    // encodings each rather than one per period.
    void setPhotoLike(bool photoLike);
    // Piece size and pause of trickled answers (default 64 bytes, 10 ms);
    // the pause also separates the sent part of a reset answer from the reset.
    void setTrickle(int pieceSize, std::chrono::milliseconds pause);
    // Fixes or steps the instant the pictures are stamped with; empty
    // restores the program's clock, which is where the time comes from at first.
    void setTimeSource(TimeSource source);

    // The Last-Modified stamp that a request would get now.
    QDateTime currentStamp() const;

    QByteArray lastRequest() const { return lastRequest_; }
    QByteArray lastRequest(const QString& camName) const;
    int requestCount(const QString& camName) const;

signals:
    // After each request was read; the name is empty for unknown addresses.
    void requestReceived(const QString& camName);

private:
    struct Cam {
        QColor colour;
        CamBehaviours behaviours;
        QByteArray lastRequest;
        int requestCount = 0;
        QDateTime pictureStamp;
        QSize pictureSize;
        QByteArray jpeg;
        QByteArray fixedPicture;
        QByteArray takes[2]; // photo-like pictures
        int take = 0;
        QString user = QStringLiteral("viewer");
        QString password = QStringLiteral("secret");
        int redirects = 0;
    };

    void acceptConnections();
    void answer(HttpConnection* connection, const QByteArray& request);
    QByteArray responseFor(const QString& name, Cam& cam, const QByteArray& request);
    QByteArray redirectFor(const QString& name, const Cam& cam, const QByteArray& request) const;
    QByteArray requestCounts() const;
    const QByteArray& pictureOf(const QString& name, Cam& cam, const QDateTime& stamp);
    Delivery deliveryFor(CamBehaviours behaviours, const QByteArray& response) const;

    QTcpServer* server_ = nullptr;
    QHash<QString, Cam> cams_;
    PictureMaker pictureMaker_;
    ChangeSchedule schedule_;
    SignInGate gate_;
    TimeSource now_ = Clock::Now;
    QSize pictureSize_{640, 480};
    bool photoLike_ = false;
    int tricklePieceSize_ = 64;
    std::chrono::milliseconds tricklePause_{10};
    QByteArray lastRequest_;
};
