// Whether a host or an address can be reached, from the state of the machine's network
// (QNetworkInformation), as the reachability flags below; a change of that state calls
// back on the thread that scheduled the target, through its event loop.
#pragma once
#include <sys/socket.h>

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vg {

enum : uint32_t {
  kSCNetworkReachabilityFlagsTransientConnection = 1u << 0,
  kSCNetworkReachabilityFlagsReachable = 1u << 1,
  kSCNetworkReachabilityFlagsConnectionRequired = 1u << 2,
  kSCNetworkReachabilityFlagsConnectionOnTraffic = 1u << 3,
  kSCNetworkReachabilityFlagsInterventionRequired = 1u << 4,
  kSCNetworkReachabilityFlagsConnectionOnDemand = 1u << 5,
  kSCNetworkReachabilityFlagsIsLocalAddress = 1u << 16,
  kSCNetworkReachabilityFlagsIsDirect = 1u << 17,
};

// The machine's network as the system reports it; Unknown when nothing reports it.
enum class NetworkState { Unknown, Disconnected, Local, Site, Online };

class NetworkReachability {
 public:
  using Callback = std::function<void(uint32_t flags)>;

  // A target by host name (UTF-8); none for an empty name.
  static std::unique_ptr<NetworkReachability> createWithName(const QByteArray& name);
  // A target by IPv4 or IPv6 socket address; none for another family or a short length.
  static std::unique_ptr<NetworkReachability> createWithAddress(const sockaddr* address, socklen_t length);
  ~NetworkReachability();
  NetworkReachability(const NetworkReachability&) = delete;
  NetworkReachability& operator=(const NetworkReachability&) = delete;

  // The target's flags now; false when the network's state cannot be known.
  bool getFlags(uint32_t* flags) const;
  // Called with the new flags at every change of the network's state once scheduled.
  bool setCallback(Callback callback);
  // Changes arrive on the calling thread, which must run an event loop; false when
  // no system service reports changes.
  bool scheduleWithCurrentRunLoop();
  void unscheduleFromRunLoop();

  // The machine's network state now.
  static NetworkState currentNetworkState();
  // Tests stand in for the system with a state of their choosing (nullopt: the system's
  // again); scheduled targets are told as of a real change.
  static void setSimulatedNetworkState(std::optional<NetworkState> state);

 private:
  enum class Kind { Remote, LinkLocal, Loopback };
  explicit NetworkReachability(Kind kind) : m_kind(kind) {}
  static Kind kindOfAddress(const sockaddr* address);
  static std::optional<uint32_t> flagsInState(Kind kind, NetworkState state);
  static void announceChange();
  static bool loadSystemBackend();

  Kind m_kind;
  Callback m_callback;
  // Lives on the scheduling thread; changes are delivered through it.
  std::unique_ptr<QObject> m_context;
};

}  // namespace vg
