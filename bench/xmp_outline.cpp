// The metadata outline of a large packet (about 1 MiB, 5,000 properties of
// simple values, Bags and Alts) against building the model from the same
// packet. The outline is rebuilt on every page switch and deletion, so it
// should cost at most half of a parse.
#include "BenchClock.h"
#include "xmp/YAdditionalData.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kProperties = 5000;

// Cycles through three forms by the remainder of the index: 0 is a simple value, 1 a Bag, 2 an
// Alt. That gives 1,667, 1,667 and 1,666 properties.
QString buildPacket()
{
  QString body;
  // The filler appears once in each property and makes up 675,000 characters of the packet.
  const QString filler(135, u'x');
  for (int i = 0; i < kProperties; ++i) {
    const QString name = QStringLiteral("ex:p%1").arg(i);
    switch (i % 3) {
    case 0:
      body += QStringLiteral("<%1>%2 %3</%1>").arg(name).arg(i).arg(filler);
      break;
    case 1:
      body += QStringLiteral("<%1><rdf:Bag><rdf:li>a%2</rdf:li><rdf:li>%3</rdf:li></rdf:Bag></%1>")
                  .arg(name)
                  .arg(i)
                  .arg(filler);
      break;
    default:
      body += QStringLiteral("<%1><rdf:Alt><rdf:li xml:lang=\"x-default\">%2</rdf:li>"
                             "<rdf:li xml:lang=\"de\">d%3</rdf:li></rdf:Alt></%1>")
                  .arg(name, filler)
                  .arg(i);
      break;
    }
  }
  return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                        "<rdf:Description rdf:about=\"\" xmlns:ex=\"http://example.com/ns/\">") +
         body + QStringLiteral("</rdf:Description></rdf:RDF></x:xmpmeta>");
}

void BM_OutlineAgainstModel(benchmark::State& state)
{
  const QString packet = buildPacket();
  // Parsed once outside the loop. The outlines are generated from this model, while each round
  // parses a fresh one for comparison.
  YAdditionalData model;
  model.setXmpString(packet);
  std::vector<double> outline, build;
  size_t lines = 0;
  for (auto _ : state) {
    // Five samples of each kind feed the medians, so one slow round does not shift the result.
    for (int i = 0; i < 5; ++i) {
      auto start = Clock::now();
      YAdditionalData fresh;
      fresh.setXmpString(packet);
      build.push_back(msSince(start));
      start = Clock::now();
      const YXmpTreeItemPtr root = model.generateTree();
      // Taken before the tree is inspected; the tree and the fresh model are destroyed at the end
      // of the round, outside both measurements.
      outline.push_back(msSince(start));
      lines = root ? root->children.size() : 0;
      benchmark::DoNotOptimize(root);
    }
  }
  const double t = median(outline), r = median(build);
  state.counters["outline_ms"] = t;
  state.counters["model_ms"] = r;
  // An outline of 20 ms against a parse of 50 ms gives 0.4, which meets the target.
  state.counters["ratio"] = r > 0 ? t / r : 0;
  std::printf("outline of %lld UTF-16 units, %d properties (%zu groups): outline %.1f ms, model "
              "%.1f ms, ratio %.2fx (target <= 0.5x: %s)\n",
              static_cast<long long>(packet.size()), kProperties, lines, t, r, r > 0 ? t / r : 0,
              t <= 0.5 * r ? "met" : "missed");
}

// The library's own time covers all parses and outlines together, so the counters are the figures
// to read.
BENCHMARK(BM_OutlineAgainstModel)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
