// The chat pane: appending to a full pane (each append trims the oldest line
// and lays the rest out again) and the relayout after a filter change.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/ui/ComponentManager.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/windows/chat/ChatLine.h"
#include "client/windows/chat/ChatPane.h"

namespace {

constexpr client::AgentId kNoObject{0, -1};

// A pane of 501 lines, a third of them player lines, on the recording renderer.
struct FullPane {
    FullPane() : guard(renderer), manager(client::MakeComponentManager(1024, 768)), pane(nullptr, 7) {
        pane.SetSize(700, 120);
        for (int i = 0; i < 501; ++i) {
            Append(i);
        }
    }
    void Append(int i) {
        const std::u16string text = u"line number " + std::u16string(static_cast<std::size_t>(i % 40), u'x');
        if (i % 3 == 0) {
            pane.AddPlayerLine(text, 0, kNoObject, -1, 12 + i % 5);
        } else {
            pane.AddLine(text, 0, kNoObject, -1, i % 11);
        }
    }

    client::RecordingUiRenderer renderer;
    client::ScopedUiRenderer guard;
    std::unique_ptr<client::ComponentManager> manager;
    client::ChatPane pane;
};

void BM_AppendToFullPane(benchmark::State& state) {
    FullPane full;
    int i = 0;
    for (auto _ : state) {
        full.Append(i++);
    }
    benchmark::DoNotOptimize(full.pane.GetContentHeight());
}
BENCHMARK(BM_AppendToFullPane);

void BM_RelayoutAfterFilterChange(benchmark::State& state) {
    FullPane full;
    int i = 0;
    for (auto _ : state) {
        if (i++ % 2 == 0) {
            full.pane.SetFilter(std::make_unique<client::CategoryFilter>(3));
        } else {
            full.pane.SetFilter(std::make_unique<client::AllLinesFilter>());
        }
    }
    benchmark::DoNotOptimize(full.pane.GetContentHeight());
}
BENCHMARK(BM_RelayoutAfterFilterChange);

}  // namespace
