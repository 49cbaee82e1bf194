// The graphics vocabulary of the XML archives: geometry, paths, shadows and colours
// with their colour profiles, installed into the XML archiver and unarchiver. Other
// files add their own forms (fonts, paragraph styles, text) through the same hooks:
// a coder registered with the archivers under the archive class name, and an entry
// in the element-name table below.
#pragma once
#include <QString>

namespace tinyxml2 {
class XMLElement;
}

namespace vg {

class ZVXMLArchiver;
class ZVXMLUnarchiver;

// Installs every form of this vocabulary (once; later calls do nothing). Call at
// start-up, before any archive is read or written.
void ZVInstallGraphicsKitArchiving();

// Adds an element name of the vocabulary and the archive class it stands for, asked
// after the entries already there. Registering happens at start-up.
void ZVAddGraphicsKitElementClass(const QString& elementName, const QString& archiveClassName);
// The archive class of an element name of the vocabulary, or an empty string.
QString realGraphicsKitClassWithName(const QString& elementName);

namespace zvgraphicsxml {

// A double attribute: 0 when missing or unreadable; NaN reads as 0, infinities as written.
double readDouble(const tinyxml2::XMLElement* element, const char* name);
// Whether the attribute is present and reads as a number (NaN as 0).
bool readDoubleIfPresent(const tinyxml2::XMLElement* element, const char* name, double& out);
// "%.17g".
void writeDouble(tinyxml2::XMLElement* element, const char* name, double value);

}  // namespace zvgraphicsxml

}  // namespace vg
