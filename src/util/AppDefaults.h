#pragma once

// Built-in addresses and shared secrets. This header is plain C++ so that the local
// reference service compiles the very same values the client uses; nothing else in
// the code may spell them out. Read them through AppConfig in the client.
namespace AppDefaults {

// Compiled-in addresses; the environment variables below override them.
constexpr const char ApiBase[] = "http://127.0.0.1:18480";
constexpr const char MonitorBase[] = "http://127.0.0.1:18480";
constexpr const char WebBase[] = "http://127.0.0.1:18480";
constexpr const char ApiBaseEnv[] = "GLOSSAMER_API_BASE";
constexpr const char MonitorBaseEnv[] = "GLOSSAMER_MONITOR_BASE";
constexpr const char WebBaseEnv[] = "GLOSSAMER_WEB_BASE";

// Prefix of the check code that the sign-in and session requests carry (10 letters).
constexpr const char CheckCodePrefix[] = "lumenquist";
// Fixed "d" value of the code sign-in request (5 digits).
constexpr const char CodeLoginD[] = "40729";
// Word that marks the auto-login record as ours (9 letters).
constexpr const char LoginRecordWord[] = "loomweave";
// Identifies this client to the monitoring service.
constexpr const char TelemetryProjectId[] = "QmZpRkLwNvBtYcHsGd";
// Account the network test signs in with; the answer is never read.
constexpr const char NetworkTestAccount[] = "nett";
constexpr const char NetworkTestPassword[] = "vorb";

// The service's own mail domain: accounts made without an address get one there,
// which the user page treats as not bound.
constexpr const char ServiceMailDomain[] = "users.glossamer.invalid";

} // namespace AppDefaults
