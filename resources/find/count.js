// Counts the occurrences of `words` in the page's visible text, not case-sensitive, up to `limit`.
// Runs as a function body in a script world of its own, apart from the page's scripts.
// Answers { total, overLimit } and, when the current selection starts a match, its 1-based place.
const needle = String(words).toLocaleLowerCase();
const most = Math.max(0, Math.floor(Number(limit)) || 0);
if (needle.length === 0) return { total: 0, overLimit: false };
const root = document.body || document.documentElement;
if (!root) return { total: 0, overLimit: false };
const skipped = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE']);
const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
  acceptNode(node) {
    for (let el = node.parentElement; el; el = el.parentElement) {
      if (skipped.has(el.tagName) || el.hidden) return NodeFilter.FILTER_REJECT;
    }
    return NodeFilter.FILTER_ACCEPT;
  },
});
let selectedNode = null;
let selectedOffset = -1;
const selection = window.getSelection();
if (selection && selection.rangeCount > 0) {
  const range = selection.getRangeAt(0);
  selectedNode = range.startContainer;
  selectedOffset = range.startOffset;
}
let total = 0;
let place;
let overLimit = false;
for (let node = walker.nextNode(); node && !overLimit; node = walker.nextNode()) {
  const text = node.data.toLocaleLowerCase();
  for (let at = text.indexOf(needle); at !== -1; at = text.indexOf(needle, at + needle.length)) {
    if (total === most) {
      overLimit = true;
      break;
    }
    total += 1;
    if (node === selectedNode && at === selectedOffset) place = total;
  }
}
const answer = { total, overLimit };
if (place !== undefined) answer.place = place;
return answer;
