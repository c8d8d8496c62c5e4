/*
 * Collects the outcomes of a search and builds the status line from them on request. The event
 * methods only store; Text then decides by rank: a manager failure hides all else, a missing list
 * means the search is still on, and otherwise the counts are shown. Each listed address should be
 * reported once at most, as named, refused or silent, because the rest are taken as still being
 * asked.
 */
#include "survey/accesspoint/core/ApSearchStatus.h"

#include <utility>

namespace {

std::string AccessPoints(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " access point" : " access points");
}

} // namespace

ApSearchStatus::ApSearchStatus(std::string managerHost) : m_managerHost(std::move(managerHost)) {}

void ApSearchStatus::OnManagerFailed(const std::string& reason)
{
    // The reason must not be empty, since Text takes an empty one to mean that the manager has not
    // failed.
    m_managerFailure = reason;
}

void ApSearchStatus::OnListed(std::size_t addresses)
{
    m_bListed = true;
    m_nListed = addresses;
}

void ApSearchStatus::OnNamed()
{
    ++m_nNamed;
}

void ApSearchStatus::OnRefused(const std::string& host)
{
    m_refused.push_back(host);
}

void ApSearchStatus::OnNoAnswer(const std::string& host)
{
    m_silent.push_back(host);
}

// Five hosts a to e give " (a, b, c, 2 more)"; no hosts give an empty string without brackets.
std::string ApSearchStatus::Hosts(const std::vector<std::string>& hosts)
{
    std::string text;
    for (std::size_t i = 0; i < hosts.size() && i < kNamedHosts; ++i)
        text += (i == 0 ? " (" : ", ") + hosts[i];
    if (hosts.size() > kNamedHosts)
        text += ", " + std::to_string(hosts.size() - kNamedHosts) + " more";
    return hosts.empty() ? text : text + ")";
}

std::string ApSearchStatus::Text() const
{
    const std::string& manager = m_managerHost;
    if (!m_managerFailure.empty())
        return "No access-point manager answered at " + manager + " (" + m_managerFailure + ").";
    if (!m_bListed)
        return "Searching " + manager + " for access points...";
    std::string text = "The manager at " + manager + " listed " + AccessPoints(m_nListed);
    if (m_nListed == 0)
        return text + ".";
    text += ": " + std::to_string(m_nNamed) + " answered";
    if (!m_refused.empty())
        text +=
            ", " + std::to_string(m_refused.size()) + " refused the password" + Hosts(m_refused);
    if (!m_silent.empty())
        text += ", " + std::to_string(m_silent.size()) + " did not answer" + Hosts(m_silent);
    // With 5 listed, 2 named, 1 refused and 1 silent, done is 4 and one is still being asked. The
    // comparison also keeps the unsigned subtraction from wrapping.
    const std::size_t done = m_nNamed + m_refused.size() + m_silent.size();
    if (done < m_nListed)
        text += ", " + std::to_string(m_nListed - done) + " still being asked";
    return text + ".";
}
