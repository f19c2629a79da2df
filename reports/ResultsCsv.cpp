#include "reports/ResultsCsv.h"

#include "hydraulics/Heads.h"
#include "hydraulics/Parallel.h"
#include "model/CellText.h"
#include "model/NumberText.h"

#include <algorithm>
#include <string_view>

namespace telva {

namespace {

constexpr std::string_view kHeading =
    "segment,start,end,dn,inside_diameter_mm,length_m,flow,velocity_m_s,unit_loss_per_1000m,"
    "head_loss_m,head_start_m,head_end_m,pressure_start_m,pressure_end_m,pump_head_m";

// Lines a piece of the file's text holds: the pieces are made apart from one another.
constexpr std::size_t kLinesPerPiece = 512;

// A name as a CSV field, quoted when it holds a comma or a quote.
void AppendCsvName(std::string& line, std::string_view text) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"'; })) {
    line += text;
    return;
  }
  // A quote inside the name is doubled, so a"b becomes "a""b".
  line += '"';
  for (char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// The rows with a segment, in table order, each with its segment and the node it starts from.
struct CsvRows {
  std::vector<int> rows;
  std::vector<int> segmentOfRow;
  std::vector<int> startOf;
  std::vector<bool> sourceless;  // by segment (SourcelessSegments)
};

CsvRows RowsOf(const Document& doc) {
  const NetworkStructure& net = doc.network;
  CsvRows csv;
  csv.segmentOfRow.assign(static_cast<std::size_t>(doc.grid.RowCount()), kNone);
  csv.startOf.assign(net.segments.size(), kNone);
  csv.sourceless = SourcelessSegments(net);
  for (int root : net.roots) {
    net.ForEachSegmentBelow(net.segments[static_cast<std::size_t>(root)].EndNode,
                            [&](int s, int start) {
                              csv.startOf[static_cast<std::size_t>(s)] = start;
                              const int row = net.segments[static_cast<std::size_t>(s)].Row;
                              if (row > 0 && row < doc.grid.RowCount())
                                csv.segmentOfRow[static_cast<std::size_t>(row)] = s;
                            });
  }
  csv.rows.reserve(csv.segmentOfRow.size());
  for (int r = 1; r < doc.grid.RowCount(); ++r) {
    if (csv.segmentOfRow[static_cast<std::size_t>(r)] != kNone) csv.rows.push_back(r);
  }
  return csv;
}

// The line of a row, without its end, appended: the fields straight into the text, without
// a string of their own.
void AppendLine(std::string& line, const Document& doc, const CsvRows& csv, int r) {
  const NetworkStructure& net = doc.network;
  const int s = csv.segmentOfRow[static_cast<std::size_t>(r)];
  const NetSegment& seg = net.segments[static_cast<std::size_t>(s)];
  const NetNode& start =
      net.nodes[static_cast<std::size_t>(csv.startOf[static_cast<std::size_t>(s)])];
  const NetNode& end = net.nodes[static_cast<std::size_t>(seg.EndNode)];
  const SegmentHeadTerms terms = HeadTermsOf(net, seg, doc.settings);
  AppendIntText(line, seg.Number);
  line += ',';
  AppendCsvName(line, CellNameView(doc.grid.TextView(r, Grid::StartNode)));
  line += ',';
  AppendCsvName(line, CellNameView(doc.grid.TextView(r, Grid::EndNode)));
  line += ',';
  if (csv.sourceless[static_cast<std::size_t>(s)]) {
    // Without a source: the data as the table holds them, every result field empty.
    std::string name;
    double vmax = 1.0;
    CellDiameter(doc.grid.TextView(r, Grid::Diameter), name, vmax);
    AppendCsvName(line, name);
    line += ',';
    line += ',';
    AppendShortestText(line, seg.Length);
    line += ",,,,,,,,,";
    return;
  }
  AppendCsvName(line, seg.DnName);
  const double numbers[] = {seg.InsideDiameter,
                            seg.Length,
                            seg.Flow,
                            seg.Velocity,
                            seg.UnitLoss,
                            terms.delta,
                            start.SourceLevel,
                            end.SourceLevel,
                            start.SourceLevel - start.Terrain,
                            end.SourceLevel - end.Terrain};
  for (double value : numbers) {
    line += ',';
    AppendShortestText(line, value);
  }
  line += ',';
  if (terms.hasPump) AppendShortestText(line, terms.pumpHead);
}

}  // namespace

std::vector<std::string> SegmentResultsCsv(const Document& doc) {
  const CsvRows csv = RowsOf(doc);
  std::vector<std::string> lines(csv.rows.size() + 1);
  lines[0] = kHeading;
  // Each line made apart from the others.
  ForParts(csv.rows.size(), [&](std::size_t begin, std::size_t endIndex) {
    for (std::size_t k = begin; k < endIndex; ++k) {
      std::string& line = lines[k + 1];
      line.reserve(192);
      AppendLine(line, doc, csv, csv.rows[k]);
    }
  });
  return lines;
}

std::string SegmentResultsCsvText(const Document& doc) {
  const CsvRows csv = RowsOf(doc);
  // The lines in pieces of consecutive rows, made apart, then one after another.
  const std::size_t pieceCount = (csv.rows.size() + kLinesPerPiece - 1) / kLinesPerPiece;
  // The count is rounded up: 1000 rows give 1511 / 512 = 2 pieces, the second holding rows 512 to
  // 999, and no rows give no piece.
  std::vector<std::string> pieces(pieceCount);
  ForParts(
      pieceCount,
      [&](std::size_t begin, std::size_t endIndex) {
        for (std::size_t p = begin; p < endIndex; ++p) {
          std::string& piece = pieces[p];
          const std::size_t last = std::min(csv.rows.size(), (p + 1) * kLinesPerPiece);
          piece.reserve((last - p * kLinesPerPiece) * 192);
          for (std::size_t k = p * kLinesPerPiece; k < last; ++k) {
            AppendLine(piece, doc, csv, csv.rows[k]);
            piece += '\n';
          }
        }
      },
      std::max<std::size_t>(kParallelGrain / kLinesPerPiece, 1));
  // The exact final size is summed first, so that joining the pieces does not reallocate the text.
  std::size_t size = kHeading.size() + 1;
  for (const std::string& piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  text += kHeading;
  text += '\n';
  for (const std::string& piece : pieces) text += piece;
  return text;
}

}  // namespace telva
