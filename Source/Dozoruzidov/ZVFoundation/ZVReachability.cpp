/*
 * Wraps one system reachability target and turns its flag bits into a two-valued status. The
 * factories all end in withTarget, so an instance they return has a target. The status and
 * connectionRequired ask the system for the flags on each call; nothing is cached. startNotifier
 * installs a callback that posts a notification with this instance as its object, and
 * m_localWiFiRef selects which of the two flag rules applies.
 */
#include "Dozoruzidov/ZVFoundation/ZVReachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Network/NetworkReachability.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

VG_DEFINE_CLASS(ZVReachability)

namespace {

// The flags as one character each, "-" when clear.
void logFlags(uint32_t flags, const char* asker) {
  auto flag = [flags](uint32_t bit, char c) { return (flags & bit) ? c : '-'; };
  ZVLogDebug("Reachability Flag Status: %c %c%c%c%c%c%c%c %s\n", flag(kSCNetworkReachabilityFlagsReachable, 'R'),
             flag(kSCNetworkReachabilityFlagsTransientConnection, 't'),
             flag(kSCNetworkReachabilityFlagsConnectionRequired, 'c'),
             flag(kSCNetworkReachabilityFlagsConnectionOnTraffic, 'C'),
             flag(kSCNetworkReachabilityFlagsInterventionRequired, 'i'),
             flag(kSCNetworkReachabilityFlagsConnectionOnDemand, 'D'),
             flag(kSCNetworkReachabilityFlagsIsLocalAddress, 'l'), flag(kSCNetworkReachabilityFlagsIsDirect, 'd'),
             asker);
}

// Takes the address in host byte order, the form of INADDR_ANY and 0xA9FE0000; htonl puts it in
// the network order that sockaddr_in needs. The other fields, the port among them, stay zero.
Ref<ZVReachability> forIPv4Address(in_addr_t address) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_addr.s_addr = htonl(address);
  return ZVReachability::reachabilityWithAddress(reinterpret_cast<const sockaddr*>(&socketAddress),
                                                 sizeof socketAddress);
}

}  // namespace

// The callback holds a bare pointer to this instance, so it must come off the run loop before the
// members go.
ZVReachability::~ZVReachability() { stopNotifier(); }

Ref<ZVReachability> ZVReachability::withTarget(std::unique_ptr<NetworkReachability> target) {
  // A failed creation becomes a null reference here, so the factories by name and address need no
  // check of their own.
  if (!target) return nullptr;
  auto reachability = make<ZVReachability>();
  reachability->m_reachabilityRef = std::move(target);
  return reachability;
}

Ref<ZVReachability> ZVReachability::reachabilityWithHostName(const QString& hostName) {
  return withTarget(NetworkReachability::createWithName(hostName.toUtf8()));
}

Ref<ZVReachability> ZVReachability::reachabilityWithAddress(const sockaddr* address, unsigned length) {
  return withTarget(NetworkReachability::createWithAddress(address, socklen_t(length)));
}

Ref<ZVReachability> ZVReachability::reachabilityForInternetConnection() { return forIPv4Address(INADDR_ANY); }

Ref<ZVReachability> ZVReachability::reachabilityForLocalWiFi() {
  Ref<ZVReachability> reachability = forIPv4Address(0xA9FE0000);  // 169.254.0.0
  if (reachability) reachability->m_localWiFiRef = true;
  return reachability;
}

bool ZVReachability::startNotifier() {
  // An instance made by the plain constructor has no target and cannot be watched.
  if (!m_reachabilityRef) return false;
  // The instance is the callback's context, not retained: the notifier stops before it goes.
  ZVReachability* self = this;
  if (!m_reachabilityRef->setCallback([self](uint32_t) { self->reachabilityChanged(); })) return false;
  return m_reachabilityRef->scheduleWithCurrentRunLoop();
}

void ZVReachability::stopNotifier() {
  if (m_reachabilityRef) m_reachabilityRef->unscheduleFromRunLoop();
}

void ZVReachability::reachabilityChanged() {
  // An observer may drop the last reference to this instance while the notification is posted, and
  // the status read afterwards still needs the object.
  Ref<ZVReachability> keep(this);
  NotificationCenter::defaultCenter().postNotificationName(kNetworkReachabilityChangedNotification, this);
  ZVLogInfo("Reachability changed to %d", currentReachabilityStatus());
}

int ZVReachability::localWiFiStatusForFlags(uint32_t flags) const {
  logFlags(flags, "localWiFiStatusForFlags");
  const uint32_t both = kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsDirect;
  // Both bits must be set: reachable alone gives ZVNotReachable, because the link-local network
  // counts only when it is reached directly.
  return (flags & both) == both ? ZVReachable : ZVNotReachable;
}

int ZVReachability::networkStatusForFlags(uint32_t flags) const {
  logFlags(flags, "networkStatusForFlags");
  if (!(flags & kSCNetworkReachabilityFlagsReachable)) return ZVNotReachable;
  // Reachable with no connection to set up first is enough; otherwise the on-demand and on-traffic
  // bits decide below.
  if (!(flags & kSCNetworkReachabilityFlagsConnectionRequired)) return ZVReachable;
  // A connection the system makes by itself, on demand or on traffic, unless someone must act.
  if ((flags & (kSCNetworkReachabilityFlagsConnectionOnDemand | kSCNetworkReachabilityFlagsConnectionOnTraffic)) &&
      !(flags & kSCNetworkReachabilityFlagsInterventionRequired))
    return ZVReachable;
  return ZVNotReachable;
}

int ZVReachability::currentReachabilityStatus() const {
  uint32_t flags = 0;
  // Flags that cannot be read count as not reachable, so a caller cannot tell this case from a
  // real loss of network.
  if (!m_reachabilityRef || !m_reachabilityRef->getFlags(&flags)) return ZVNotReachable;
  return m_localWiFiRef ? localWiFiStatusForFlags(flags) : networkStatusForFlags(flags);
}

bool ZVReachability::connectionRequired() const {
  uint32_t flags = 0;
  if (!m_reachabilityRef || !m_reachabilityRef->getFlags(&flags)) return false;
  return flags & kSCNetworkReachabilityFlagsConnectionRequired;
}

}  // namespace vg
