#pragma once
// The Conversion API's per-document settings, kept in the document context so that
// they live and die with it.
struct ConvDocument {};
