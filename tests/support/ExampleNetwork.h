// The repository's example network with its pipe and pump catalogues, read as the user opens
// them. Needs TELVA_EXAMPLES (the examples folder) from the test target.
#pragma once

#include "files/Catalogues.h"
#include "files/NetworkFile.h"
#include "model/Document.h"
#include "model/Settings.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace telva::test {

inline Document ExampleNetwork() {
  const std::string examples = TELVA_EXAMPLES;
  Document doc = NewDocument();
  ScriptedDialogs dialogs;
  EXPECT_TRUE(ReadNetworkFile(doc, examples + "/siec-przykladowa.tlv", true, dialogs));
  EXPECT_TRUE(ReadPipeCatalogue(doc, examples + "/rury-pe.rur", dialogs));
  EXPECT_TRUE(ReadPumpCatalogue(doc, examples + "/pompy.pmp", dialogs));
  ApplySettings(doc.settings);
  return doc;
}

}  // namespace telva::test
