#pragma once
void MainMenu();
