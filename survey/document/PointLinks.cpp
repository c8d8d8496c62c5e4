/*
 * Packs the link facts of sample points into extension payloads and hands them back to their
 * points after loading. Encoding walks the surveys in order and writes one record per point that
 * has facts; attaching decodes a payload completely before any of its records touches a point. The
 * payloads of one call share a single PointIndex, so each link made changes which points later
 * records can still match. The Put and Read functions mirror each other field by field, so a
 * change of order or width in one has to be made in the other.
 */
#include "survey/document/PointLinks.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "survey/document/ByteCodec.h"
#include "survey/document/SurveyExtras.h"

namespace {

// Which optional facts a record holds.
enum Present : std::uint16_t {
    kBssid = 1 << 0,
    kMac = 1 << 1,
    kFrequency = 1 << 2,
    kWidth = 1 << 3,
    kSignal = 1 << 4,
    kSignalAvg = 1 << 5,
    kNoise = 1 << 6,
    kTx = 1 << 7,
    kRx = 1 << 8,
    kConnected = 1 << 9,
    kRetries = 1 << 10,
    kFailed = 1 << 11,
    // Covers bits 0 to 11, which is 4095. A new fact needs this mask widened too, or ReadFacts
    // refuses the files that hold it.
    kAllKnown = (1 << 12) - 1,
};

enum RatePresent : std::uint8_t { kMcs = 1, kNss = 2, kRateWidth = 4, kShortGuard = 8 };

// The map key that recognises a point by its figures, wherever it now stands. Tied must list every
// member, or the map would treat points that differ only in the omitted one as equal.
struct Fingerprint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t logged = 0;
    std::int32_t throughput = 0;
    std::int32_t stability = 0;

    auto Tied() const { return std::tie(x, y, logged, throughput, stability); }
    bool operator==(const Fingerprint&) const = default;
    bool operator<(const Fingerprint& other) const { return Tied() < other.Tied(); }
};

// Reads the sample group of the point's union, so the point must be of the sample kind.
Fingerprint FingerprintOf(const MapPoint& point)
{
    return {point.m_x, point.m_y, point.m_tLogged, point.m_nThroughput, point.m_nStability};
}

template <typename T> std::uint16_t Bit(const std::optional<T>& value, std::uint16_t bit)
{
    return value ? bit : 0;
}

void PutMac(std::vector<std::uint8_t>& out, const MacAddress& mac)
{
    out.insert(out.end(), mac.begin(), mac.end());
}

// Takes nine bytes whatever is known: absent values are written as 0, and the flags tell them from
// a real 0. An m_nMcs of 0 with an m_nNss of 2, no width and a short guard gives flags 1 + 2 + 8 =
// 11.
void PutRate(std::vector<std::uint8_t>& out, const LinkRate& rate)
{
    PutUInt32(out, rate.m_nBitrate100Kbps);
    out.push_back(static_cast<std::uint8_t>((rate.m_nMcs ? kMcs : 0) | (rate.m_nNss ? kNss : 0) |
                                            (rate.m_nWidthMhz ? kRateWidth : 0) |
                                            (rate.m_bShortGuard ? kShortGuard : 0)));
    out.push_back(rate.m_nMcs.value_or(0));
    out.push_back(rate.m_nNss.value_or(0));
    PutUInt16(out, rate.m_nWidthMhz.value_or(0));
}

void PutFacts(std::vector<std::uint8_t>& out, const LinkFacts& f)
{
    const auto present = static_cast<std::uint16_t>(
        Bit(f.m_bssid, kBssid) | Bit(f.m_mac, kMac) | Bit(f.m_nFrequencyMhz, kFrequency) |
        Bit(f.m_nWidthMhz, kWidth) | Bit(f.m_nSignalDbm, kSignal) |
        Bit(f.m_nSignalAvgDbm, kSignalAvg) | Bit(f.m_nNoiseDbm, kNoise) | Bit(f.m_tx, kTx) |
        Bit(f.m_rx, kRx) | Bit(f.m_nConnectedSeconds, kConnected) | Bit(f.m_nTxRetries, kRetries) |
        Bit(f.m_nTxFailed, kFailed));
    // The presence bits go first because ReadFacts decides from them which fields follow. An
    // absent fact takes no bytes here, unlike an absent value inside a rate.
    PutUInt16(out, present);
    // Cut to the bound because ReadFacts refuses a longer one.
    PutString(out, f.m_strSsid.substr(0, kMaxSsidBytes));
    if (f.m_bssid) {
        PutMac(out, *f.m_bssid);
    }
    if (f.m_mac) {
        PutMac(out, *f.m_mac);
    }
    if (f.m_nFrequencyMhz) {
        PutUInt32(out, *f.m_nFrequencyMhz);
    }
    if (f.m_nWidthMhz) {
        PutUInt16(out, *f.m_nWidthMhz);
    }
    for (const auto* dbm : {&f.m_nSignalDbm, &f.m_nSignalAvgDbm, &f.m_nNoiseDbm}) {
        if (*dbm) {
            // A negative level is stored as its two's complement byte: -60 becomes 196, and
            // ReadDbm turns 196 back into -60.
            out.push_back(static_cast<std::uint8_t>(**dbm));
        }
    }
    if (f.m_tx) {
        PutRate(out, *f.m_tx);
    }
    if (f.m_rx) {
        PutRate(out, *f.m_rx);
    }
    for (const auto* count : {&f.m_nConnectedSeconds, &f.m_nTxRetries, &f.m_nTxFailed}) {
        if (*count) {
            PutUInt32(out, **count);
        }
    }
}

std::uint32_t UInt32(ByteReader& in)
{
    return in.UInt32("point link facts");
}

MacAddress ReadMac(ByteReader& in)
{
    MacAddress mac{};
    for (std::uint8_t& byte : mac) {
        byte = in.Byte("point link facts");
    }
    return mac;
}

LinkRate ReadRate(ByteReader& in)
{
    LinkRate rate;
    rate.m_nBitrate100Kbps = UInt32(in);
    const std::uint8_t present = in.Byte("point link facts");
    // These values are read even when their flags are clear, as PutRate writes them regardless;
    // skipping one would shift every field after it.
    const std::uint8_t mcs = in.Byte("point link facts");
    const std::uint8_t nss = in.Byte("point link facts");
    const std::uint16_t width = in.UInt16("point link facts");
    if ((present & kMcs) != 0) {
        rate.m_nMcs = mcs;
    }
    if ((present & kNss) != 0) {
        rate.m_nNss = nss;
    }
    if ((present & kRateWidth) != 0) {
        rate.m_nWidthMhz = width;
    }
    rate.m_bShortGuard = (present & kShortGuard) != 0;
    return rate;
}

std::int8_t ReadDbm(ByteReader& in)
{
    return static_cast<std::int8_t>(in.Byte("point link facts"));
}

LinkFacts ReadFacts(ByteReader& in)
{
    const std::uint16_t present = in.UInt16("point link facts");
    // An unknown fact would occupy an unknown number of bytes, so the fields and records after it
    // could not be located.
    if ((present & ~kAllKnown) != 0) {
        in.Refuse("facts marked present that this version does not know");
    }
    LinkFacts f;
    f.m_strSsid = in.String("point link facts");
    if (f.m_strSsid.size() > kMaxSsidBytes) {
        in.Refuse("an SSID of " + std::to_string(f.m_strSsid.size()) + " bytes");
    }
    if ((present & kBssid) != 0) {
        f.m_bssid = ReadMac(in);
    }
    if ((present & kMac) != 0) {
        f.m_mac = ReadMac(in);
    }
    if ((present & kFrequency) != 0) {
        f.m_nFrequencyMhz = UInt32(in);
    }
    if ((present & kWidth) != 0) {
        f.m_nWidthMhz = in.UInt16("point link facts");
    }
    if ((present & kSignal) != 0) {
        f.m_nSignalDbm = ReadDbm(in);
    }
    if ((present & kSignalAvg) != 0) {
        f.m_nSignalAvgDbm = ReadDbm(in);
    }
    if ((present & kNoise) != 0) {
        f.m_nNoiseDbm = ReadDbm(in);
    }
    if ((present & kTx) != 0) {
        f.m_tx = ReadRate(in);
    }
    if ((present & kRx) != 0) {
        f.m_rx = ReadRate(in);
    }
    if ((present & kConnected) != 0) {
        f.m_nConnectedSeconds = UInt32(in);
    }
    if ((present & kRetries) != 0) {
        f.m_nTxRetries = UInt32(in);
    }
    if ((present & kFailed) != 0) {
        f.m_nTxFailed = UInt32(in);
    }
    if (!WithinBounds(f)) {
        in.Refuse("link facts outside their bounds");
    }
    return f;
}

struct Record {
    std::uint32_t survey = 0;
    std::uint32_t point = 0;
    Fingerprint print;
    LinkFacts facts;
};

Record ReadRecord(ByteReader& in)
{
    Record record;
    record.survey = UInt32(in);
    record.point = UInt32(in);
    // The order must match the one EncodePointLinks writes, or the print would no longer match its
    // point.
    for (std::int32_t* figure : {&record.print.x, &record.print.y, &record.print.logged,
                                 &record.print.throughput, &record.print.stability}) {
        *figure = in.Int32("point link facts");
    }
    record.facts = ReadFacts(in);
    return record;
}

// Finds the points records name, in time that grows with the file rather than its square.
class PointIndex {
public:
    // Keeps raw pointers into the lists, so the surveys must outlive the index, and no point may
    // be removed or have its figures changed while it is in use. Each survey takes a slot, empty
    // or not, so the ordinals in records line up only when the vector holds no survey without
    // points.
    explicit PointIndex(std::vector<Survey>& surveys) : m_bySurvey(surveys.size())
    {
        for (std::size_t s = 0; s < surveys.size(); ++s) {
            for (MapPoint& point : surveys[s].m_points) {
                m_bySurvey[s].push_back(&point);
                Group& group = m_groups[FingerprintOf(point)];
                group.points.push_back(&point);
                group.unlinked += point.m_link ? 0 : 1;
            }
        }
    }

    // The point the record names when it is still there, else the one point anywhere that has
    // its figures and no facts yet.
    MapPoint* Find(const Record& record) const
    {
        if (record.survey < m_bySurvey.size() && record.point < m_bySurvey[record.survey].size()) {
            MapPoint* named = m_bySurvey[record.survey][record.point];
            // The place alone is not enough, since after an insertion or removal it may name a
            // neighbour. A point found by place is returned even if it already has facts, so a
            // later record for it replaces the earlier one.
            if (FingerprintOf(*named) == record.print) {
                return named;
            }
        }
        const auto group = m_groups.find(record.print);
        // Several unlinked points with equal figures are ambiguous, so none is chosen. With three
        // such points, two of them already linked, the count is 1 and the remaining one matches.
        if (group == m_groups.end() || group->second.unlinked != 1) {
            return nullptr;
        }
        const auto& points = group->second.points;
        // The count of 1 guarantees a hit, so the end iterator is not dereferenced. That holds
        // only while facts are set through Link, which keeps the count in step.
        return *std::ranges::find_if(points, [](const MapPoint* p) { return !p->m_link; });
    }

    // Only a point's first facts lower the count; replacing them must leave it alone. The test has
    // to come before the assignment, after which the point no longer looks unlinked.
    void Link(MapPoint& point, LinkFacts facts)
    {
        if (!point.m_link) {
            --m_groups.at(FingerprintOf(point)).unlinked;
        }
        point.m_link = std::move(facts);
    }

private:
    struct Group {
        std::vector<MapPoint*> points;
        std::size_t unlinked = 0;
    };
    std::vector<std::vector<MapPoint*>> m_bySurvey;
    std::map<Fingerprint, Group> m_groups;
};

// Returns nothing when a record is damaged, discarding the good ones read before it, so no point
// gets facts from such a payload. An empty payload gives an empty list and no problem.
std::optional<std::vector<Record>> ReadRecords(const ReadExtension& read,
                                               std::vector<ExtensionProblem>& problems)
{
    std::vector<Record> records;
    ByteReader in{std::span<const std::uint8_t>(read.m_payload.m_bytes)};
    try {
        while (in.Remaining() > 0) {
            records.push_back(ReadRecord(in));
        }
    } catch (const FileDamaged& damage) {
        problems.push_back(
            {read.m_nOffset, std::string("point link facts are damaged: ") + damage.what()});
        return std::nullopt;
    }
    return records;
}

ExtensionPayload Payload(std::vector<std::uint8_t> bytes)
{
    return {static_cast<std::uint16_t>(ExtensionType::PointLinks), kKnownExtensionVersion,
            std::move(bytes)};
}

} // namespace

std::vector<ExtensionPayload> EncodePointLinks(const std::list<Survey>& surveys)
{
    std::vector<ExtensionPayload> payloads;
    std::vector<std::uint8_t> bytes;
    std::uint32_t ordinal = 0;
    for (const Survey& survey : surveys) {
        // Skipped without taking an ordinal: if the first of three surveys is empty, the second is
        // 0 and the third is 1.
        if (survey.m_points.empty()) {
            continue;
        }
        std::uint32_t index = 0;
        for (const MapPoint& point : survey.m_points) {
            if (point.m_link) {
                PutUInt32(bytes, ordinal);
                PutUInt32(bytes, index);
                for (const std::int32_t figure : {point.m_x, point.m_y, point.m_tLogged,
                                                  point.m_nThroughput, point.m_nStability}) {
                    PutInt32(bytes, figure);
                }
                PutFacts(bytes, *point.m_link);
                // Tested after a whole record, so a record is not split between payloads; a
                // payload may pass the limit by less than one record.
                if (bytes.size() >= kMaxPointLinkPayloadBytes) {
                    payloads.push_back(Payload(std::move(bytes)));
                    // A moved-from vector has unspecified contents, so it is cleared before the
                    // next payload is built in it.
                    bytes.clear();
                }
            }
            // Points without facts count too, as the index is a position in the survey's whole
            // list.
            ++index;
        }
        ++ordinal;
    }
    if (!bytes.empty()) {
        payloads.push_back(Payload(std::move(bytes)));
    }
    return payloads;
}

// Reads each payload as point link facts without looking at its type, so the caller must pass only
// those.
void AttachPointLinks(const std::vector<ReadExtension>& reads, std::vector<Survey>& surveys,
                      std::vector<ExtensionProblem>& problems)
{
    PointIndex index(surveys);
    for (const ReadExtension& read : reads) {
        auto records = ReadRecords(read, problems);
        if (!records) {
            continue;
        }
        std::size_t lost = 0;
        for (Record& record : *records) {
            if (MapPoint* point = index.Find(record)) {
                index.Link(*point, std::move(record.facts));
            } else {
                ++lost;
            }
        }
        if (lost > 0) {
            problems.push_back({read.m_nOffset, "link facts of " + std::to_string(lost) +
                                                    " sample points no longer in the file"});
        }
    }
}
