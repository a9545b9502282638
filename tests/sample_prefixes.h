// Every prefix of the shipped plots as test cases: the prefixes of each
// sample cut into shards by their length, so that the shards run in
// parallel.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sampleprefix {

constexpr int kShards = 8;

// The prefixes of `sample` whose length is `shard` modulo kShards.
struct PrefixShard {
  const char* sample;
  int shard;
};

inline void PrintTo(const PrefixShard& s, std::ostream* os) {
  *os << s.sample << " shard " << s.shard;
}

inline std::vector<PrefixShard> PrefixShards() {
  std::vector<PrefixShard> shards;
  for (const char* sample : {"DEMO.PLT", "GLYPHS.PLT"})
    for (int i = 0; i < kShards; ++i) shards.push_back({sample, i});
  return shards;
}

// DEMO_0, GLYPHS_7, ...
inline std::string ShardName(const ::testing::TestParamInfo<PrefixShard>& info) {
  const std::string s = info.param.sample;
  return s.substr(0, s.find('.')) + "_" + std::to_string(info.param.shard);
}

}  // namespace sampleprefix
