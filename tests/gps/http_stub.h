#pragma once

// A tiny HTTP server on 127.0.0.1 for the map's tile service and the address service: each
// request is remembered (path, query, when, User-Agent) and answered by a handler, one response
// per connection. Tests only; it speaks just enough HTTP/1.1 for Qt and the web engine.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

namespace velmora::test {

class HttpStub : public QObject {
 public:
  struct Request {
    QUrl url;  // path and query as sent
    qint64 at_ms = 0;
    QByteArray user_agent;
  };
  struct Response {
    int status = 200;
    QByteArray content_type = "application/json";
    QByteArray body;
  };
  using Handler = std::function<Response(const QUrl& url)>;

  explicit HttpStub(Handler handler) : handler_(std::move(handler)) {
    clock_.start();
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
    server_.listen(QHostAddress::LocalHost);
  }

  quint16 port() const { return server_.serverPort(); }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
  const std::vector<Request>& requests() const { return requests_; }

 private:
  void Serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const int end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      Request request;
      request.url = QUrl::fromEncoded(first.value(1));
      request.at_ms = clock_.elapsed();
      for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("user-agent:")) request.user_agent = line.mid(11).trimmed();
      }
      requests_.push_back(request);
      const Response r = handler_(request.url);
      socket->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " +
                    r.content_type + "\r\nContent-Length: " + QByteArray::number(r.body.size()) +
                    "\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n" + r.body);
      socket->disconnectFromHost();
      buffer->clear();
    });
  }

  Handler handler_;
  QTcpServer server_;
  QElapsedTimer clock_;
  std::vector<Request> requests_;
};

}  // namespace velmora::test
