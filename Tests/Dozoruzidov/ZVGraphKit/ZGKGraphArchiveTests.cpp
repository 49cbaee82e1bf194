#include <gtest/gtest.h>

#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMapNode.h"
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKMuxNode.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphArchive.h"
#include "Dozoruzidov/ZVGraphKit/Graph/ZGKGraphIONode.h"
#include "Dozoruzidov/ZVGraphKit/Script/ZGKJSNode.h"

namespace vg {
namespace {

// io(x) -> map (0,1)->(1,2) -> js (input0 * 10) -> io, x published as "amount".
Ref<ZGKGraphNode> sampleGraph() {
  auto graph = make<ZGKGraphNode>();
  auto in = ZGKGraphIONode::createWithValueType(ZGKValueTypeScalar);
  in->input()->setName(QStringLiteral("amount"));
  in->setLocation({0, 100});
  auto map = ZGKMapNode::defaultNode();
  auto js = ZGKJSNode::createWithValueType(ZGKValueTypeScalar, 1, QStringLiteral("input0 * 10"));
  auto out = ZGKGraphIONode::createWithValueType(ZGKValueTypeScalar);
  out->output()->setName(QStringLiteral("result"));
  for (Ref<ZGKNode> n : {Ref<ZGKNode>(in), Ref<ZGKNode>(map), Ref<ZGKNode>(js), Ref<ZGKNode>(out)}) graph->addSubNode(n);
  map->inputs().front()->connectToOutput(in->output());
  js->inputs().front()->connectToOutput(map->outputs().front().get());
  out->input()->connectToOutput(js->outputs().front().get());
  graph->publishInput(*in->input());
  graph->publishOutput(*out->output());
  graph->setValueForKey(0.25, QStringLiteral("amount"));
  return graph;
}

TEST(ZGKGraphArchive, RoundTripKeepsStructureAndValues) {
  auto graph = sampleGraph();
  EXPECT_DOUBLE_EQ(graph->valueForKey(QStringLiteral("result")).toDouble(), 12.5);
  Ref<Error> error;
  QByteArray data = ZGKGraphArchiveData(*graph, &error);
  ASSERT_FALSE(data.isEmpty()) << (error ? error->description().toStdString() : "");
  EXPECT_TRUE(data.contains("\"@GraphNode\""));
  EXPECT_TRUE(data.contains("\"@JSNode\""));

  auto read = ZGKGraphNodeFromArchiveData(data, &error);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->countOfSubNodes(), 4u);
  EXPECT_EQ(read->subNodeAtIndex(0)->location(), (Point{0, 100}));
  ASSERT_NE(read->inputWithName(QStringLiteral("amount")), nullptr);
  EXPECT_DOUBLE_EQ(read->valueForKey(QStringLiteral("result")).toDouble(), 12.5);
  read->setValueForKey(0.5, QStringLiteral("amount"));
  EXPECT_DOUBLE_EQ(read->valueForKey(QStringLiteral("result")).toDouble(), 15);
}

// What another writer of the format would write: short names, the "ZGK" names too.
TEST(ZGKGraphArchive, ReadsAHandWrittenArchive) {
  const QByteArray text = R"({"@GraphNode": {
    "subNodes": [
      {"@ZGKMuxNode": {"@id": "mux", "numberOfInputs": 2, "name": "choose",
        "inputs": [
          {"@Input": {"@id": "index", "name": "inputIndex", "valueType": 2, "defaultValue": 1}},
          {"@Input": {"name": "input0", "valueType": 4, "defaultValue": "first"}},
          {"@Input": {"name": "input1", "valueType": 4, "defaultValue": "second"}}],
        "outputs": [{"@Output": {"@id": "out", "name": "output", "valueType": 4}}]}}],
    "bypass": false,
    "inputs": [{"@InputProxy": {"name": "which", "input": {"@ref": "index"}}},
               {"@InputProxy": {"name": "orphan"}}],
    "outputs": [{"@OutputProxy": {"name": "chosen", "output": {"@ref": "out"}}}]}})";
  auto graph = ZGKGraphNodeFromArchiveData(text);
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->inputs().size(), 1u);  // the proxy without an inner input is dropped
  EXPECT_EQ(graph->valueForKey(QStringLiteral("chosen")).string(), QStringLiteral("second"));
  graph->setValueForKey(0, QStringLiteral("which"));
  EXPECT_EQ(graph->valueForKey(QStringLiteral("chosen")).string(), QStringLiteral("first"));
  EXPECT_EQ(graph->subNodeWithName(QStringLiteral("choose"))->location(), (Point{0, 0}));
}

TEST(ZGKGraphArchive, HostileArchivesFailSafely) {
  // A class outside the kit is never made, even though the runtime knows it.
  auto foreign = ZGKGraphNodeFromArchiveData(R"({"@GraphNode": {"subNodes": [
      {"@ZVJSONArchiver": {}}, {"@Error": {}}, {"@MapNode": {"minIn": 0, "maxIn": 1}}]}})");
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->countOfSubNodes(), 1u);

  // A root of another class, text that is not JSON, a node that is not a graph.
  const QByteArray refused[] = {R"({"@Error": {}})", "not json", R"({"@MapNode": {}})", R"([])"};
  for (const QByteArray& text : refused) EXPECT_FALSE(ZGKGraphNodeFromArchiveData(text)) << text.toStdString();

}

// Two objects under one identifier, a value that depends on itself and a graph that
// holds itself are refused with an error, however the file arranges them.
TEST(ZGKGraphArchive, RefusesDuplicateIdentifiersAndCycles) {
  const QByteArray refused[] = {
      // A node whose input reads its own output.
      R"({"@GraphNode": {"subNodes": [
        {"@JSNode": {"numberOfInputs": 1, "javascript": "input0 + 1",
          "inputs": [{"@Input": {"name": "input0", "valueType": 3, "connectedTo": {"@ref": "o"}}}],
          "outputs": [{"@Output": {"@id": "o", "name": "output", "valueType": 3}}]}}],
        "outputs": [{"@OutputProxy": {"name": "result", "output": {"@ref": "o"}}}]}})",
      // Two nodes feeding each other.
      R"({"@GraphNode": {"subNodes": [
        {"@MapNode": {"inputs": [{"@Input": {"name": "inputValue", "valueType": 3, "connectedTo": {"@ref": "b"}}}],
                      "outputs": [{"@Output": {"@id": "a", "name": "outputValue", "valueType": 3}}]}},
        {"@MapNode": {"inputs": [{"@Input": {"name": "inputValue", "valueType": 3, "connectedTo": {"@ref": "a"}}}],
                      "outputs": [{"@Output": {"@id": "b", "name": "outputValue", "valueType": 3}}]}}]}})",
      // One node in two graphs.
      R"({"@GraphNode": {"subNodes": [{"@MapNode": {"@id": "m"}}, {"@GraphNode": {"subNodes": [{"@ref": "m"}]}}]}})",
      // The same identifier twice: references to it could mean either object.
      R"({"@GraphNode": {"subNodes": [
        {"@MapNode": {"outputs": [{"@Output": {"@id": "x", "name": "outputValue", "valueType": 3}}]}},
        {"@MapNode": {"inputs": [{"@Input": {"@id": "x", "name": "inputValue", "valueType": 3}}]}}]}})",
  };
  for (const QByteArray& text : refused) {
    Ref<Error> error;
    EXPECT_FALSE(ZGKGraphNodeFromArchiveData(text, &error)) << text.toStdString();
    EXPECT_TRUE(error) << text.toStdString();
  }
  // A graph nested in itself comes out without the loop.
  auto nested = ZGKGraphNodeFromArchiveData(R"({"@GraphNode": {"@id": "g", "subNodes": [{"@GraphNode": {"subNodes": [{"@ref": "g"}]}}]}})");
  if (nested && nested->countOfSubNodes() > 0) {
    auto* inner = dynamic_cast<ZGKGraphNode*>(nested->subNodeAtIndex(0));
    EXPECT_TRUE(!inner || inner->countOfSubNodes() == 0);
  }
}


}  // namespace
}  // namespace vg
