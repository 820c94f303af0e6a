// What the drill's checks read from the page, in one call, the same in
// every engine: run as the body of a function in the page's document.
export const stateScript = `
  const $ = (id) => document.getElementById(id);
  const shown = (id) => {
    const element = $(id);
    return !!element && element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
  };
  const text = (id) => $(id)?.textContent ?? null;
  const root = document.documentElement;
  const controls = [...document.querySelectorAll('#Form1 button, #Form1 input')].filter((c) => shown(c.id));
  return {
    // The core running, which answers each press itself.
    ready: root.hasAttribute('data-core'),
    core: root.hasAttribute('data-core'),
    title: document.title,
    task: text('Label1'), question: text('Label7'), mistakes: text('Label5'), verdict: text('Label8'),
    answer: $('Text1')?.value ?? null,
    focused: document.activeElement?.id ?? '',
    rules: shown('Form2'),
    notice: shown('Notice') && { text: text('NoticeText'), news: text('NoticeNews'), caption: text('NoticeCaption'),
      modal: $('Notice').getAttribute('aria-modal'), backdrop: shown('NoticeBackdrop'),
      icons: ['NoticeWarning', 'NoticeInformation'].filter(shown) },
    ended: shown('Ended'),
    drillLeft: !!$('Form1'),
    viewport: [innerWidth, innerHeight],
    coarse: matchMedia('(pointer: coarse)').matches,
    overflow: root.scrollWidth - root.clientWidth,
    outside: controls.filter((c) => c.getBoundingClientRect().right > root.clientWidth + 0.5).map((c) => c.id),
  };
`;
