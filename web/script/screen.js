// What the page shows as the window does, from the core's screen table: every
// text by its id (index.html names them in data-text, data-caption,
// data-title and data-name), the grids' sizes and the limits. Filled in once
// the module has loaded.
const Screen = { texts: {}, programWidths: [], memoryWidths: [], lastLine: 0, lastHole: 0, defaultStepsEach: 0,
  mostStones: 0, designText: '' };
function ScreenText(id) {
  const text = Screen.texts[id];
  if (text === undefined) throw new Error('no screen text ' + id);
  return text;
}
// The text of `id` with "%1", "%2", ... filled in, in one pass.
function ScreenTextWith(id, ...values) {
  return ScreenText(id).replace(/%([1-9])/g, (all, n) => (n <= values.length ? String(values[n - 1]) : all));
}
// A caption with "&" before the letter of its key, as the window writes it:
// shown with that letter underlined, the key in data-key.
function ShowCaption(element, caption) {
  const at = caption.indexOf('&');
  element.replaceChildren();
  if (at < 0 || at + 1 >= caption.length) {
    element.textContent = caption;
    return;
  }
  const letter = document.createElement('u');
  letter.textContent = caption[at + 1];
  element.append(caption.slice(0, at), letter, caption.slice(at + 2));
  element.dataset.key = caption[at + 1].toLowerCase();
}
// A panel's caption: its label's text where it has one, else its own.
function ShowPanelCaption(panel, caption) { (panel.querySelector('label') || panel).textContent = caption; }
function ApplyScreen() {
  Object.assign(Screen, Core.Screen());
  document.title = ScreenText('WindowTitle');
  for (const element of document.querySelectorAll('[data-text]')) ShowCaption(element, ScreenText(element.dataset.text));
  for (const element of document.querySelectorAll('[data-caption]'))
    ShowPanelCaption(element, ScreenText(element.dataset.caption));
  for (const element of document.querySelectorAll('[data-title]')) element.title = ScreenText(element.dataset.title);
  for (const element of document.querySelectorAll('[data-name]:not(.grid)'))
    element.setAttribute('aria-label', ScreenText(element.dataset.name));
  for (const element of document.querySelectorAll('[data-description]'))
    element.setAttribute('aria-description', ScreenText(element.dataset.description));
  const start = $('SpinEditStart');
  start.max = Screen.lastLine;
  $('EditJikkou').value = Screen.defaultStepsEach;
  // What the execution line and the step count read until the first Prepare.
  $('EditGyouNo').value = $('EditStep').value = Screen.designText;
  BuildGrids();
}
