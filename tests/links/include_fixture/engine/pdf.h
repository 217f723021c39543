#pragma once
// Stands for a public header of the engine.
