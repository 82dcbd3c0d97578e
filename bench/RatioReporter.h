// The console report followed by lines that set one benchmark's time beside another's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qvbench {

struct RatioPair
{
    const char* what;
    const char* first;
    const char* second;
};

// The time of a benchmark is its mean over the repetitions when it has repetitions, else the
// time of its one run; the other aggregates (median, deviation, cv) are no times to set side by
// side.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<RatioPair> pairs) : m_pairs(std::move(pairs)) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const std::string name = r.run_name.function_name;
            const double ms
                = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
            const double cpu
                = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "mean") {
                    m_ms[name] = ms;
                    m_cpu[name] = cpu;
                    m_fromMean[name] = true;
                }
            } else if (!m_fromMean[name]) {
                m_ms[name] = ms;
                m_cpu[name] = cpu;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const RatioPair& p : m_pairs) {
            const double a = Ms(p.first), b = Ms(p.second);
            if (a > 0 && b > 0)
                std::printf("%-40s %10.1f ms vs %10.1f ms, ratio %.2f\n", p.what, a, b, a / b);
            // Processor time, which a machine busy with other work disturbs less.
            const double ca = Cpu(p.first), cb = Cpu(p.second);
            if (ca > 0 && cb > 0)
                std::printf("%-40s %10.1f ms vs %10.1f ms, ratio %.2f (processor time)\n", p.what,
                            ca, cb, ca / cb);
        }
    }

    double Ms(const std::string& name) const
    {
        const auto it = m_ms.find(name);
        return it == m_ms.end() ? 0 : it->second;
    }

    double Cpu(const std::string& name) const
    {
        const auto it = m_cpu.find(name);
        return it == m_cpu.end() ? 0 : it->second;
    }

private:
    std::vector<RatioPair> m_pairs;
    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_cpu;
    std::map<std::string, bool> m_fromMean;
};

} // namespace qvbench
