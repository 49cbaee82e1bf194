/*
 * Derives a target's reachability flags from one machine-wide network state. Each target gets its
 * kind once, at creation, and its flags are computed from kind and state whenever they are asked
 * for, so none are stored. A process-wide registry under one mutex holds the scheduled targets and
 * the simulated state, which takes precedence over the system's. A change queues a call to each
 * scheduled target's thread, where the flags are worked out afresh.
 */
#include "Platform/Foundation/Network/NetworkReachability.h"

#include <netinet/in.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QObject>
#include <QThread>
#include <mutex>
#include <vector>

namespace vg {

namespace {

// The pointers in `scheduled` own nothing, so a target has to leave the list before it is
// destroyed.
struct Registry {
  std::mutex mutex;
  std::vector<NetworkReachability*> scheduled;
  std::optional<NetworkState> simulated;
  bool backendTried = false;
  bool backendLoaded = false;
  QMetaObject::Connection connection;
};

Registry& registry() {
  static Registry r;
  return r;
}

NetworkState stateOf(QNetworkInformation::Reachability reachability) {
  switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected: return NetworkState::Disconnected;
    case QNetworkInformation::Reachability::Local: return NetworkState::Local;
    case QNetworkInformation::Reachability::Site: return NetworkState::Site;
    case QNetworkInformation::Reachability::Online: return NetworkState::Online;
    case QNetworkInformation::Reachability::Unknown: break;
  }
  return NetworkState::Unknown;
}

}  // namespace

// The system's backend is loaded once, on the main thread (its object lives there);
// a change it reports reaches every scheduled target. Called with the registry locked.
bool NetworkReachability::loadSystemBackend() {
  Registry& r = registry();
  if (r.backendTried) return r.backendLoaded;
  QCoreApplication* app = QCoreApplication::instance();
  // This refusal leaves backendTried unset, so an early call from another thread does not prevent
  // a later load from the main thread.
  if (!app || QThread::currentThread() != app->thread()) return false;
  r.backendTried = true;
  r.backendLoaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  if (r.backendLoaded)
    r.connection = QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, app,
                                    [] { announceChange(); });
  return r.backendLoaded;
}

NetworkState NetworkReachability::currentNetworkState() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.simulated) return *r.simulated;
  if (!loadSystemBackend()) return NetworkState::Unknown;
  return stateOf(QNetworkInformation::instance()->reachability());
}

void NetworkReachability::setSimulatedNetworkState(std::optional<NetworkState> state) {
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.simulated = state;
  }
  // The lock is given up first because announceChange takes the same non-recursive mutex.
  announceChange();
}

// The calls must be queued: getFlags ends up taking the mutex held here, so a direct call on the
// same thread would deadlock.
void NetworkReachability::announceChange() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (NetworkReachability* target : r.scheduled) {
    // Delivered on the target's thread; dropped when the target goes first.
    QMetaObject::invokeMethod(target->m_context.get(), [target] {
      // The callback gets the state at delivery, not at the change, and 0 when that state is
      // unknown, since getFlags then leaves the variable alone.
      uint32_t flags = 0;
      target->getFlags(&flags);
      if (target->m_callback) target->m_callback(flags);
    }, Qt::QueuedConnection);
  }
}

NetworkReachability::Kind NetworkReachability::kindOfAddress(const sockaddr* address) {
  QHostAddress host(address);
  if (host.isLoopback()) return Kind::Loopback;
  if (host.isLinkLocal()) return Kind::LinkLocal;
  return Kind::Remote;
}

// Loopback is decided before the state is looked at, so it has flags even when the state is
// Unknown. No value makes getFlags fail, while 0 is a valid answer meaning unreachable. In state
// Local a link-local target gets bits 1 and 17, that is 0x20002, and a remote one gets 0.
std::optional<uint32_t> NetworkReachability::flagsInState(Kind kind, NetworkState state) {
  if (kind == Kind::Loopback)
    return kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsLocalAddress |
           kSCNetworkReachabilityFlagsIsDirect;
  switch (state) {
    case NetworkState::Unknown: return std::nullopt;
    case NetworkState::Disconnected: return 0u;
    case NetworkState::Local:
      // Only the link itself: no route leads further.
      return kind == Kind::LinkLocal ? kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsDirect : 0u;
    case NetworkState::Site:
    case NetworkState::Online:
      return kind == Kind::LinkLocal ? kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsDirect
                                     : uint32_t(kSCNetworkReachabilityFlagsReachable);
  }
  return std::nullopt;
}

std::unique_ptr<NetworkReachability> NetworkReachability::createWithName(const QByteArray& name) {
  if (name.isEmpty()) return nullptr;
  const QString text = QString::fromUtf8(name);
  QHostAddress literal;
  if (literal.setAddress(text)) {
    if (literal.isLoopback()) return std::unique_ptr<NetworkReachability>(new NetworkReachability(Kind::Loopback));
    if (literal.isLinkLocal()) return std::unique_ptr<NetworkReachability>(new NetworkReachability(Kind::LinkLocal));
  }
  if (text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return std::unique_ptr<NetworkReachability>(new NetworkReachability(Kind::Loopback));
  return std::unique_ptr<NetworkReachability>(new NetworkReachability(Kind::Remote));
}

std::unique_ptr<NetworkReachability> NetworkReachability::createWithAddress(const sockaddr* address, socklen_t length) {
  if (!address) return nullptr;
  if (address->sa_family == AF_INET && length < socklen_t(sizeof(sockaddr_in))) return nullptr;
  if (address->sa_family == AF_INET6 && length < socklen_t(sizeof(sockaddr_in6))) return nullptr;
  if (address->sa_family != AF_INET && address->sa_family != AF_INET6) return nullptr;
  // The checks above matter because kindOfAddress is not given the length and relies on a complete
  // IPv4 or IPv6 structure.
  return std::unique_ptr<NetworkReachability>(new NetworkReachability(kindOfAddress(address)));
}

NetworkReachability::~NetworkReachability() { unscheduleFromRunLoop(); }

bool NetworkReachability::getFlags(uint32_t* flags) const {
  std::optional<uint32_t> answer = flagsInState(m_kind, currentNetworkState());
  if (!answer) return false;
  if (flags) *flags = *answer;
  return true;
}

bool NetworkReachability::setCallback(Callback callback) {
  m_callback = std::move(callback);
  return true;
}

bool NetworkReachability::scheduleWithCurrentRunLoop() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // m_context doubles as the mark of being scheduled: a second call adds no duplicate and stays
  // with the first thread.
  if (m_context) return true;
  if (!r.simulated && !loadSystemBackend()) return false;
  // A QObject belongs to the thread that creates it, which is what steers the queued calls to this
  // thread.
  m_context = std::make_unique<QObject>();
  r.scheduled.push_back(this);
  return true;
}

void NetworkReachability::unscheduleFromRunLoop() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Both steps do nothing for an unscheduled target, so this can be called repeatedly. Destroying
  // the context also discards calls still queued on it.
  std::erase(r.scheduled, this);
  m_context.reset();
}

}  // namespace vg
