#include "shell/startup/hand_over_listener.h"

#include "platform/ui/qt_text.h"
#include "shell/frame_messages.h"
#include "shell/startup/hand_over_protocol.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <string>

namespace ovra {

struct HandOverListener::Connection {
    std::string received;
    bool done = false;  // answered, dropped or timed out: nothing more is read
};

HandOverListener::HandOverListener(Handlers handlers, std::chrono::milliseconds request_wait)
    : handlers_(std::move(handlers)), request_wait_(request_wait)
{
}

HandOverListener::~HandOverListener() = default;

bool HandOverListener::Listen(const std::filesystem::path& socket)
{
    if (socket.empty())
        return false;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { Accept(); });
    if (!server_->listen(PathToQString(socket))) {
        server_.reset();
        return false;
    }
    return true;
}

bool HandOverListener::IsListening() const
{
    return server_ != nullptr && server_->isListening();
}

void HandOverListener::Accept()
{
    while (server_ != nullptr && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        auto connection = std::make_shared<Connection>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, connection] { Read(socket, connection); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket,
                         [this, socket, connection] { Ended(socket, connection); });
        QTimer::singleShot(request_wait_, socket, [socket, connection] {
            if (!connection->done) {
                connection->done = true;
                socket->abort();
                socket->deleteLater();
            }
        });
        if (socket->bytesAvailable() > 0)
            Read(socket, connection);
        else if (socket->state() == QLocalSocket::UnconnectedState)
            Ended(socket, connection);
    }
}

void HandOverListener::Read(QLocalSocket* socket, const std::shared_ptr<Connection>& connection)
{
    const QByteArray bytes = socket->readAll();
    if (connection->done)
        return;
    connection->received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::size_t end = connection->received.find('\n');
    if (end == std::string::npos && connection->received.size() < kHandOverMaxLine)
        return;  // more to come

    connection->done = true;
    const std::optional<unsigned> message =
        end < kHandOverMaxLine ? ParseHandOverRequest(std::string_view(connection->received).substr(0, end))
                               : std::nullopt;
    if (!message) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (*message == kMsgOpenDroppedFiles && handlers_.raise)
        handlers_.raise();
    if (handlers_.message)
        handlers_.message(*message);
    socket->write(kHandOverAnswer.data(), static_cast<qint64>(kHandOverAnswer.size()));
    socket->flush();
    socket->disconnectFromServer();
    socket->deleteLater();
}

void HandOverListener::Ended(QLocalSocket* socket, const std::shared_ptr<Connection>& connection)
{
    // A later start without a file only connects: a connection that ends
    // having sent nothing brings the frame up.
    const bool bare = !connection->done && connection->received.empty();
    connection->done = true;
    socket->deleteLater();
    if (bare && handlers_.raise)
        handlers_.raise();
}

}  // namespace ovra
