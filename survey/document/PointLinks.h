#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "survey/document/Survey.h"
#include "survey/document/SurveyExtensions.h"

// The link facts of sample points travel in payloads of type PointLinks, version 1: records of
//   survey ordinal and point index (uint32 each), the point's x, y, logged time, throughput and
//   stability (int32 each), then the facts.
// The ordinal counts the surveys that hold sample points, as only those are read back. The five
// figures identify the point: facts whose point moved within its survey, or went to another one,
// still find it, and facts whose point no longer exists are dropped, however earlier versions
// edited the file while keeping the payload unread.
inline constexpr std::size_t kMaxPointLinkPayloadBytes = std::size_t{256} * 1024;

// The payloads for every sample point that holds facts; none when no point does.
std::vector<ExtensionPayload> EncodePointLinks(const std::list<Survey>& surveys);

// Gives each record's facts to its point. A damaged payload is dropped whole and reported;
// records whose point is not found are reported once per payload.
void AttachPointLinks(const std::vector<ReadExtension>& reads, std::vector<Survey>& surveys,
                      std::vector<ExtensionProblem>& problems);
