/*
 * Runs scripted events on a search status and compares its whole sentence with an exact text. A
 * new status for apmanager is made for each case, so no count carries over from the case before.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "survey/accesspoint/core/ApSearchStatus.h"

namespace {

TEST(ApSearchStatus, SaysWhereTheSearchStandsAndWhatBecameOfEachAddress)
{
    struct Case {
        std::function<void(ApSearchStatus&)> events;
        const char* text;
    };
    const Case cases[] = {
        {[](ApSearchStatus&) {}, "Searching apmanager for access points..."},
        {[](ApSearchStatus& s) { s.OnManagerFailed("the access point closed the connection"); },
         "No access-point manager answered at apmanager (the access point closed the connection)."},
        {[](ApSearchStatus& s) { s.OnListed(0); },
         "The manager at apmanager listed 0 access points."},
        {[](ApSearchStatus& s) {
             s.OnListed(1);
             s.OnNamed();
         },
         "The manager at apmanager listed 1 access point: 1 answered."},
        {[](ApSearchStatus& s) {
             // Nine listed, less one named, one refused and four silent, leaves the 3 still being
             // asked. Of the four silent hosts three are spelled out and the fourth becomes "1
             // more".
             s.OnListed(9);
             s.OnNamed();
             s.OnRefused("10.0.0.3");
             for (const char* host : {"10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7"})
                 s.OnNoAnswer(host);
         },
         "The manager at apmanager listed 9 access points: 1 answered, 1 refused the password "
         "(10.0.0.3), 4 did not answer (10.0.0.4, 10.0.0.5, 10.0.0.6, 1 more), 3 still being "
         "asked."},
    };
    for (const Case& c : cases) {
        ApSearchStatus status("apmanager");
        c.events(status);
        EXPECT_EQ(status.Text(), c.text);
    }
}

} // namespace
