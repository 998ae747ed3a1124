#include "cli/screen_json.h"

#include "cli/analysis_json.h"
#include "ddd/signature_notices.h"
#include "download/authenticity.h"

namespace velomir {

namespace {

using nlohmann::json;

json GridJson(const Grid& grid) {
  json rows = json::array();
  for (int r = 0; r < grid.RowCount(); ++r) {
    json row = json::array();
    for (int c = 0; c < grid.ColCount(); ++c) row.push_back(grid.Cell(c, r));
    rows.push_back(std::move(row));
  }
  return rows;
}

json ComboJson(const ComboBox& combo) {
  return json{{"items", combo.items}, {"current", combo.current}};
}

json FieldJson(const HolderField& field) {
  return json{{"text", field.text}, {"top", field.top}, {"visible", field.visible}};
}

json VisibilityJson(const Visibility& v) {
  return json{
      {"Panel1", v.Panel1},
      {"Panel2", v.Panel2},
      {"Panel3", v.Panel3},
      {"Panel4", v.Panel4},
      {"Panel5", v.Panel5},
      {"EventsPanel", v.EventsPanel},
      {"ActivityPanel", v.ActivityPanel},
      {"VehiclesUsedPanel", v.VehiclesUsedPanel},
      {"PlacesPanel", v.PlacesPanel},
      {"SpecificConditionPanel", v.SpecificConditionPanel},
      {"CardControlPanel", v.CardControlPanel},
      {"CalibrationPanel", v.CalibrationPanel},
      {"StringGrid9", v.StringGrid9},
      {"StringGrid10", v.StringGrid10},
      {"LedIcon", v.LedIcon},
  };
}

json ControlsJson(const Screen& s) {
  json c;
  const std::pair<const char*, const Grid*> grids[] = {
      {"StringGrid1", &s.StringGrid1}, {"StringGrid2", &s.StringGrid2},
      {"StringGrid3", &s.StringGrid3}, {"StringGrid4", &s.StringGrid4},
      {"StringGrid5", &s.StringGrid5}, {"StringGrid6", &s.StringGrid6},
      {"StringGrid7", &s.StringGrid7}, {"StringGrid8", &s.StringGrid8},
      {"StringGrid9", &s.StringGrid9}, {"StringGrid10", &s.StringGrid10},
  };
  for (const auto& [name, grid] : grids) c[name] = GridJson(*grid);
  const std::pair<const char*, const ComboBox*> combos[] = {
      {"ComboBox1", &s.ComboBox1}, {"ComboBox2", &s.ComboBox2}, {"ComboBox3", &s.ComboBox3},
      {"ComboBox4", &s.ComboBox4}, {"ComboBox5", &s.ComboBox5}, {"ComboBox6", &s.ComboBox6},
  };
  for (const auto& [name, combo] : combos) c[name] = ComboJson(*combo);
  const std::pair<const char*, const HolderField*> fields[] = {
      {"Edit2", &s.Edit2},
      {"Edit3", &s.Edit3},
      {"Edit4", &s.Edit4},
      {"Edit5", &s.Edit5},
      {"Edit6", &s.Edit6},
      {"Edit7", &s.Edit7},
      {"Edit8", &s.Edit8},
      {"Edit9", &s.Edit9},
      {"ValDateIcon", &s.ValDateIcon},
      {"ExpDateIcon", &s.ExpDateIcon},
      {"DrvLicIcon", &s.DrvLicIcon},
      {"CardNumIcon", &s.CardNumIcon},
  };
  for (const auto& [name, field] : fields) c[name] = FieldJson(*field);
  c["Edit10"] = s.Edit10;
  c["Edit11"] = s.Edit11;
  c["HolderLabel"] = s.HolderLabel;
  c["HolderLangLabel"] = s.HolderLangLabel;
  c["TabControl1"] = s.TabControl1;
  c["TabIndex"] = s.TabIndex;
  c["CardImage"] = s.CardImage == CardPicture::SCARD ? "SCARD" : "NOSCARD";
  c["LedIcon"] = s.LedIcon == LedPicture::LEDON ? "LEDON" : "LEDOFF";
  c["visible"] = VisibilityJson(s.visible);
  return c;
}

// The gen2 part: "root" tells whether a trusted root was found for the
// chain; "link", only when the chain goes through a link certificate,
// whether that link holds.
json G2SignaturesJson(const G2SignatureReport& report) {
  json files = json::object();
  for (const G2FileCheck& file : report.files) {
    files[SlotNameOf(file.fileId)] = VerdictName(file.verdict);
  }
  json chain{{"root", report.rootKnown}, {"msca", report.msca.valid}, {"card", report.card.valid}};
  if (report.linkUsed) chain["link"] = report.link.valid;
  return json{{"chain", std::move(chain)}, {"files", std::move(files)}};
}

// The grids of the second-generation application, by what they list.
json G2Json(const G2Screen& g2) {
  json out{{"version2", g2.version2},
           {"vehicles", GridJson(g2.Vehicles)},
           {"vehicleUnits", GridJson(g2.VehicleUnits)},
           {"positions", GridJson(g2.Positions)}};
  if (g2.calibrations) out["calibrations"] = GridJson(g2.Calibrations);
  if (g2.driverRecords) {
    out["events"] = GridJson(g2.Events);
    out["faults"] = GridJson(g2.Faults);
    json days = json::array();
    for (const G2ActivityDay& day : g2.ActivityDays) {
      days.push_back(json{{"date", day.date},
                          {"distance", day.distance},
                          {"presenceCounter", day.presenceCounter},
                          {"changes", GridJson(day.changes)}});
    }
    out["activityDays"] = std::move(days);
    out["conditions"] = GridJson(g2.Conditions);
    out["identification"] = GridJson(g2.Identification);
    out["licence"] = GridJson(g2.Licence);
    out["currentUsage"] = GridJson(g2.CurrentUsage);
    out["control"] = GridJson(g2.Control);
    out["cardDownload"] = GridJson(g2.CardDownload);
  }
  if (g2.version2) {
    out["borderCrossings"] = GridJson(g2.BorderCrossings);
    out["loadUnload"] = GridJson(g2.LoadUnload);
    out["loadTypes"] = GridJson(g2.LoadTypes);
  }
  return out;
}

// The verdict is the status line's (download/authenticity.h); the files
// the download lacks by name, "G2/..." for those of DF Tachograph_G2;
// "cardExpired": the card was past its end of validity at the download.
json SignaturesJson(const SignatureReport& report) {
  json files = json::object();
  for (const FileCheck& file : report.files)
    files[SlotNameOf(file.fileId)] = VerdictName(file.verdict);
  const std::vector<std::string> missing = MissingNames(report);
  json out{{"chain", {{"msca", report.msca.valid}, {"card", report.card.valid}}},
           {"files", std::move(files)},
           {"verdict", VerdictKey(SummaryOf(report).verdict)},
           {"complete", report.completenessChecked && missing.empty()},
           {"missing", missing},
           {"cardExpired", report.cardExpired}};
  if (report.g2) out["g2"] = G2SignaturesJson(*report.g2);
  return out;
}

}  // namespace

json ScreenJson(const Screen& screen, const CardData& data, const std::vector<Message>& messages,
                const std::vector<ProgressNode>& download, const SignatureReport* signatures) {
  json out;
  out["cardType"] = data.counts.cardType;
  out["cardNumber"] = data.CardNumberText;
  json list = json::array();
  for (const auto& m : messages) list.push_back(json{{"title", m.title}, {"text", m.text}});
  out["messages"] = std::move(list);
  json nodes = json::array();
  for (const auto& n : download) {
    nodes.push_back(json{{"text", n.text}, {"parent", n.parent}, {"image", n.image}});
  }
  out["download"] = std::move(nodes);
  out["controls"] = ControlsJson(screen);
  if (screen.g2.present) out["g2"] = G2Json(screen.g2);
  if (std::optional<json> analysis = AnalysisJson(screen, data)) {
    out["analysis"] = std::move(*analysis);
  }
  if (signatures) out["signatures"] = SignaturesJson(*signatures);
  return out;
}

std::string ScreenJsonText(const nlohmann::json& screen) {
  return screen.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace velomir
