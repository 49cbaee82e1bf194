// Whether a host, an address, the internet or the local link can be reached, and a
// "kNetworkReachabilityChangedNotification" (object: the instance) when that changes
// while the notifier runs. On the machine's network state as the system reports it;
// with nothing reporting it the status is 0 (not reachable).
#pragma once
#include <memory>

#include "Platform/Foundation/Object.h"

struct sockaddr;

namespace vg {

class NetworkReachability;

inline const QString kNetworkReachabilityChangedNotification = QStringLiteral("kNetworkReachabilityChangedNotification");

enum ZVNetworkStatus : int { ZVNotReachable = 0, ZVReachable = 1 };

class ZVReachability : public Object {
  VG_OBJECT(ZVReachability, Object)
 public:
  ZVReachability() = default;
  ~ZVReachability() override;

  // None when the platform cannot make the target.
  static Ref<ZVReachability> reachabilityWithHostName(const QString& hostName);
  static Ref<ZVReachability> reachabilityWithAddress(const sockaddr* address, unsigned length);
  // For 0.0.0.0: any route off this machine.
  static Ref<ZVReachability> reachabilityForInternetConnection();
  // For the link-local network 169.254.0.0.
  static Ref<ZVReachability> reachabilityForLocalWiFi();

  // Changes are posted on this thread's run loop until stopNotifier; NO when they cannot be.
  bool startNotifier();
  void stopNotifier();
  int currentReachabilityStatus() const;
  bool connectionRequired() const;
  int localWiFiStatusForFlags(uint32_t flags) const;
  int networkStatusForFlags(uint32_t flags) const;

  NetworkReachability* reachabilityRef() const { return m_reachabilityRef.get(); }
  bool localWiFiRef() const { return m_localWiFiRef; }

 private:
  static Ref<ZVReachability> withTarget(std::unique_ptr<NetworkReachability> target);
  void reachabilityChanged();

  std::unique_ptr<NetworkReachability> m_reachabilityRef;
  bool m_localWiFiRef = false;
};

}  // namespace vg
