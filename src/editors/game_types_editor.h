#pragma once
void EditGameTypes();
