// The five section menus opened from the bar.
#pragma once

namespace app {

void IntroductionMenu();
void ArticlesMenu();
void PinionMenu();
void ArtMenu();
void MemberListMenu();

}  // namespace app
