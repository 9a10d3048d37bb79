const boxes = [];
// Shows a modal box; resolves with the value of the button chosen (Esc and
// closing give `cancel`).
function ShowBox({ caption, text, icon = '', buttons: choices, cancel }) {
  return new Promise((resolve) => {
    const host = $('Boxes');
    const previous = document.activeElement;
    const box = document.createElement('div');
    box.className = 'box';
    box.setAttribute('role', icon === '?' ? 'alertdialog' : 'dialog');
    box.setAttribute('aria-modal', 'true');
    const h = document.createElement('h2');
    h.textContent = caption;
    h.id = 'BoxCaption' + boxes.length;
    box.setAttribute('aria-labelledby', h.id);
    const p = document.createElement('p');
    if (icon) {
      const i = document.createElement('span');
      i.className = 'icon';
      i.setAttribute('aria-hidden', 'true');
      i.textContent = icon === 'stop' ? '⛔' : '❓';
      p.append(i);
    }
    const t = document.createElement('span');
    t.textContent = text;
    t.className = 'text';
    p.append(t);
    box.setAttribute('aria-describedby', (t.id = 'BoxText' + boxes.length));
    const row = document.createElement('div');
    row.className = 'buttons';
    const close = (value) => {
      box.remove();
      boxes.splice(boxes.indexOf(box), 1);
      host.hidden = boxes.length === 0;
      if (previous && previous.focus && boxes.length === 0) previous.focus({ preventScroll: true });
      resolve(value);
      ScheduleRun();
    };
    for (const [label, value] of choices) {
      const b = document.createElement('button');
      ShowCaption(b, label);
      On(b, 'click', () => close(value));
      row.append(b);
    }
    On(box, 'keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Escape') { e.preventDefault(); close(cancel); return; }
      if (e.key === 'Tab') {
        // The focus stays in the box.
        const list = [...row.children];
        const i = list.indexOf(document.activeElement);
        list[(i + (e.shiftKey ? list.length - 1 : 1)) % list.length].focus();
        e.preventDefault();
        return;
      }
      const match = [...row.children].find((b) => b.dataset.key && b.dataset.key === e.key.toLowerCase());
      if (match) { e.preventDefault(); match.click(); }
    });
    box.append(h, p, row);
    boxes.push(box);
    host.append(box);
    host.hidden = false;
    row.firstChild.focus();
  });
}
// The boxes' caption, as the window's is its program's name; before the
// module has loaded (an error of the page itself) the same name.
function ApplicationTitle() { return Screen.texts.PageApplicationTitle ?? 'Sekiran'; }
function ErrorReport(text) {
  return ShowBox({ caption: ApplicationTitle(), text, icon: 'stop', buttons: [['OK', 'ok']], cancel: 'ok' });
}
// The error report of what the page itself met, in the text the core's
// errors are shown with.
function ReportError(error) {
  const message = String(error?.message || error);
  let text = message;
  try { text = Core.ReportText(message); } catch { /* the module itself failed */ }
  return ErrorReport(text);
}
// Runs a handler as one event: what it throws, at once or later, is shown
// and the page goes on.
async function Command(f) {
  try { await f(); } catch (error) { await ReportError(error); }
}
// A handler for addEventListener that runs as one such event.
function Guard(f) { return (event) => { Command(() => f(event)); }; }
function On(target, type, f) { target.addEventListener(type, Guard(f)); }
function AskSave() {
  return ShowBox({ caption: ScreenText('ConfirmCaption'), text: ScreenText('SaveQuestion'), icon: '?',
    buttons: [[ScreenText('AnswerYes'), 'yes'], [ScreenText('AnswerNo'), 'no'], [ScreenText('AnswerCancel'), 'cancel']],
    cancel: 'cancel' });
}
