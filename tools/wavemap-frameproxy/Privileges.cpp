/*
 * Narrows the capabilities of the process through the capget and capset system calls. Keeping
 * CAP_NET_RAW has to come before dropping everything, as a dropped capability cannot be taken back
 * from the permitted set.
 */
#include "Privileges.h"

#include <cerrno>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/ErrorText.h"

namespace {

// Keeps CAP_NET_RAW only if it is held now (keepRaw) and clears every other capability.
std::string SetCapabilities(bool keepRaw)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return std::string("cannot read the process capabilities: ") + ErrorText(errno);
    // Masking the permitted set gives 0 if the capability is not held. Asking for it regardless
    // would make capset fail.
    const __u32 raw =
        keepRaw ? data[CAP_TO_INDEX(CAP_NET_RAW)].permitted & CAP_TO_MASK(CAP_NET_RAW) : 0;
    // Clears the inheritable sets too, so only the two assignments below can leave a bit set.
    for (auto& word : data)
        word = {};
    data[CAP_TO_INDEX(CAP_NET_RAW)].effective = raw;
    data[CAP_TO_INDEX(CAP_NET_RAW)].permitted = raw;
    if (syscall(SYS_capset, &header, data) != 0)
        return std::string("cannot limit the process capabilities: ") + ErrorText(errno);
    return {};
}

} // namespace

std::string KeepOnlyRawSocketCapability()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return std::string("cannot forbid new privileges: ") + ErrorText(errno);
    return SetCapabilities(true);
}

std::string DropAllCapabilities()
{
    return SetCapabilities(false);
}
