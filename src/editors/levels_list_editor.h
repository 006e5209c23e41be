#pragma once
void LevelsListEditor();
