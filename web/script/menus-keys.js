const menuCommands = {
  SubMenuNew: New, SubMenuOpen: Open, SubMenuSave: Save, SubMenuSaveAs: SaveAs, SubMenuShare: Share,
  SubMenuExit: Close,
  SubMenuInsert() { Core.InsertLine(current.program[0]); RefreshProgram(); },
  SubMenuDelete() { Core.DeleteLine(current.program[0]); RefreshProgram(); },
  SubMenuClear() { Core.ClearMemory(); RefreshMemory(); },
  SubMenuShow() { SetShowProgress(true); },
  SubMenuHide() { SetShowProgress(false); },
};
function SetShowProgress(on) {
  $('SubMenuShow').setAttribute('aria-checked', String(on));
  $('SubMenuHide').setAttribute('aria-checked', String(!on));
  Core.SetShowProgress(on);
}
const menuTitles = [...document.querySelectorAll('.menu-title')];
let menuReturn = null;  // the control the focus goes back to when the menu closes
function OpenMenu(title) {
  CloseMenus(false);
  if (!menuReturn) menuReturn = document.activeElement;
  title.setAttribute('aria-expanded', 'true');
  const menu = $(title.getAttribute('aria-controls'));
  menu.hidden = false;
  menu.querySelector('button').focus();
}
function CloseMenus(restore = true) {
  for (const t of menuTitles) {
    t.setAttribute('aria-expanded', 'false');
    $(t.getAttribute('aria-controls')).hidden = true;
  }
  if (restore && menuReturn) {
    const back = menuReturn;
    menuReturn = null;
    if (back.focus) back.focus({ preventScroll: true });
  }
}
for (const title of menuTitles) {
  On(title, 'mousedown', (e) => { e.preventDefault(); title.getAttribute('aria-expanded') === 'true' ? CloseMenus() : OpenMenu(title); });
  On(title, 'keydown', (e) => { if (e.key === 'Enter' || e.key === ' ' || e.key === 'ArrowDown') { e.preventDefault(); OpenMenu(title); } });
  const menu = $(title.getAttribute('aria-controls'));
  On(menu, 'keydown', (e) => {
    const items = [...menu.querySelectorAll('button')];
    const i = items.indexOf(document.activeElement);
    const t = menuTitles.indexOf(title);
    if (e.key === 'ArrowDown') items[(i + 1) % items.length].focus();
    else if (e.key === 'ArrowUp') items[(i + items.length - 1) % items.length].focus();
    else if (e.key === 'ArrowRight') OpenMenu(menuTitles[(t + 1) % menuTitles.length]);
    else if (e.key === 'ArrowLeft') OpenMenu(menuTitles[(t + menuTitles.length - 1) % menuTitles.length]);
    else if (e.key === 'Escape' || e.key === 'Tab') CloseMenus();
    else {
      const item = items.find((b) => b.dataset.key === e.key.toLowerCase());
      if (!item) return;
      item.click();
    }
    e.preventDefault();
    e.stopPropagation();
  });
  On(menu, 'mousedown', (e) => e.preventDefault());
  for (const item of menu.querySelectorAll('button'))
    On(item, 'click', () => {
      CloseMenus();
      return menuCommands[item.id]();
    });
}
On(document, 'mousedown', (e) => { if (!e.target.closest('#MainMenu')) CloseMenus(false); });

// F6 and Shift+F6 move between the columns; Alt with a letter presses a
// button without moving the focus, or opens a menu.
const columns = [
  () => programCells[current.program[0]][current.program[1]],
  () => memoryCells[current.memory],
  () => $('SpinEditStart'),
];
On(document, 'keydown', (e) => {
  if (boxes.length) return;
  if (e.key === 'F6') {
    e.preventDefault();
    const now = ['program', 'memory', 'console'].indexOf(ColumnOf(document.activeElement));
    const next = columns[((now < 0 ? 2 : now) + (e.shiftKey ? 2 : 1)) % 3]();
    next.focus();
    if (ColumnOf(next) === 'memory') next.select();
    return;
  }
  if (e.altKey && !e.ctrlKey && e.key.length === 1) {
    const key = e.key.toLowerCase();
    const menu = menuTitles.find((t) => t.dataset.key === key);
    if (menu) { e.preventDefault(); OpenMenu(menu); return; }
    const button = Object.values(buttons).find((b) => b.dataset.key === key);
    if (button) {
      e.preventDefault();
      if (!button.disabled) button.click();
    }
  }
});

// Tab in the console goes through its controls in the window's order, then
// on to the memory table and the program table (whose Tab stays inside).
const consoleOrder = ['ButtonClose', 'SpinEditStart', 'EditGyouNo', 'EditStep', 'EditJikkou',
  'ButtonStandBy', 'ButtonTrace', 'ButtonRun', 'ButtonPause'].map($);
On($('PanelMain'), 'keydown', (e) => {
  if (e.key !== 'Tab' || e.altKey || e.ctrlKey) return;
  const enabled = consoleOrder.filter((c) => !c.disabled);
  const i = enabled.indexOf(document.activeElement);
  if (i < 0) return;
  e.preventDefault();
  const next = i + (e.shiftKey ? -1 : 1);
  if (next >= enabled.length) { memoryCells[current.memory].focus(); memoryCells[current.memory].select(); }
  else if (next < 0) programCells[current.program[0]][current.program[1]].focus();
  else enabled[next].focus();
});
