#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What AP Details' search has come to, as one line under the list: the manager being asked or
// why it gave nothing, then how many addresses it listed and what became of each. The line
// holds host names as given: whoever shows it cleans it.
class ApSearchStatus final {
public:
    // Hosts named one by one in the line; more are counted.
    static constexpr std::size_t kNamedHosts = 3;

    explicit ApSearchStatus(std::string managerHost);

    void OnManagerFailed(const std::string& reason);
    void OnListed(std::size_t addresses);
    void OnNamed();
    void OnRefused(const std::string& host);
    void OnNoAnswer(const std::string& host);

    std::string Text() const;

private:
    static std::string Hosts(const std::vector<std::string>& hosts);

    std::string m_managerHost;
    std::string m_managerFailure;
    bool m_bListed = false;
    std::size_t m_nListed = 0;
    std::size_t m_nNamed = 0;
    std::vector<std::string> m_refused;
    std::vector<std::string> m_silent;
};
