// Keyboard focus of the application's modal dialogs. Open dialogs form a stack; only the topmost
// holds the focus: it takes the focus when it opens, Tab and Shift+Tab cycle through its own
// controls, everything outside it is inert, and when it closes the focus goes back to where it
// was before it opened.

const FOCUSABLE = 'button, input, select, textarea, summary, a[href], [tabindex]';

/** Where the focus was before a dialog opened, and the parts of the page around it. */
export interface FocusOrigin {
  element: HTMLElement | null;
  places: HTMLElement[];
}

export interface ModalLayerOptions {
  /** Where the focus goes back to; by default where it is when the layer opens. */
  origin?: FocusOrigin;
  /** The control that takes the focus at opening; by default the first focusable one. */
  initialFocus?: (container: HTMLElement) => HTMLElement | null | undefined;
  /** Escape is stopped before anything else sees it, for as long as the layer is open. */
  swallowEscape?: boolean;
}

interface Layer {
  container: HTMLElement;
  returnTo: HTMLElement | null;
  /** Where returnTo sat, nearest first: a menu item that closed with its menu leaves these. */
  returnPlaces: HTMLElement[];
  options: ModalLayerOptions;
}

const layers: Layer[] = [];
/** The elements this module made inert, so that it only ever lifts its own marks. */
const inertByUs = new Set<HTMLElement>();

/** WebKitGTK reports Shift+Tab with the key "Unidentified" and only the code "Tab". */
export function isTabKey(event: Pick<KeyboardEvent, 'key' | 'code'>): boolean {
  return event.key === 'Tab' || event.code === 'Tab';
}

function rendered(el: HTMLElement): boolean {
  // Engines without it (the unit tests' DOM) count every element as shown.
  return typeof el.checkVisibility === 'function' ? el.checkVisibility({ visibilityProperty: true }) : true;
}

/** The controls of `root` that Tab reaches, in document order. */
export function focusableIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((el) => {
    if (el.closest('[aria-hidden="true"], [inert]')) return false;
    if ((el as HTMLButtonElement).disabled) return false;
    if (el instanceof HTMLInputElement && el.type === 'hidden') return false;
    if (el.getAttribute('tabindex') === '-1') return false;
    if (el.tagName === 'SUMMARY' && !(el.parentElement instanceof HTMLDetailsElement)) return false;
    // Controls inside a closed section cannot take the focus; its summary can.
    const details = el.closest('details');
    if (details && !details.open && !el.closest('summary')) return false;
    return rendered(el);
  });
}

function topLayer(): Layer | undefined {
  return layers[layers.length - 1];
}

/** Everything beside the path from `container` up to the body. */
function outsideOf(container: HTMLElement): Set<HTMLElement> {
  const outside = new Set<HTMLElement>();
  let node: HTMLElement = container;
  while (node !== document.body) {
    const parent: HTMLElement | null = node.parentElement;
    if (!parent) break;
    for (const sibling of Array.from(parent.children)) {
      if (sibling !== node && sibling instanceof HTMLElement) outside.add(sibling);
    }
    node = parent;
  }
  return outside;
}

function markInert() {
  const top = topLayer();
  const wanted = top ? outsideOf(top.container) : new Set<HTMLElement>();
  for (const el of inertByUs) {
    if (!wanted.has(el)) {
      el.removeAttribute('inert');
      inertByUs.delete(el);
    }
  }
  for (const el of wanted) {
    if (inertByUs.has(el) || el.hasAttribute('inert')) continue;
    el.setAttribute('inert', '');
    inertByUs.add(el);
  }
}

function focusInto(layer: Layer) {
  const { container, options } = layer;
  const chosen = options.initialFocus?.(container) ?? null;
  const target = focusable(chosen) ? chosen : focusableIn(container)[0];
  if (target) {
    target.focus();
    return;
  }
  if (!container.hasAttribute('tabindex')) container.setAttribute('tabindex', '-1');
  container.focus();
}

function originOf(element: HTMLElement | null): FocusOrigin {
  const places: HTMLElement[] = [];
  for (let node = element?.parentElement ?? null; node && node !== document.body; node = node.parentElement) places.push(node);
  return { element, places };
}

/**
 * The control that took the focus last, and where it sat then. Read when the focus moves, since a
 * control removed while it has the focus leaves the focus on nothing and no longer knows its place.
 */
let lastFocus: FocusOrigin | null = null;
function trackFocus(event: FocusEvent) {
  const target = event.target;
  if (target instanceof HTMLElement && target !== document.body) lastFocus = originOf(target);
}
if (typeof document !== 'undefined') document.addEventListener('focusin', trackFocus, true);

/**
 * The focus as it is now. When the change that opens a dialog has removed the control that had
 * the focus (a menu item whose menu closed), that control and its place as they were.
 */
export function focusOrigin(): FocusOrigin {
  const active = document.activeElement;
  if (active instanceof HTMLElement && active !== document.body) return originOf(active);
  if (lastFocus?.element && !lastFocus.element.isConnected) return lastFocus;
  return { element: null, places: [] };
}

function focusable(el: HTMLElement | null): el is HTMLElement {
  return !!el && el.isConnected && !el.closest('[inert]') && !(el as HTMLButtonElement).disabled;
}

// Between its first and last control the engine moves the focus itself (a date field's parts
// included); at either end, or from outside, the focus wraps around within the dialog.
function onKeyDown(event: KeyboardEvent) {
  if (event.key === 'Escape' && layers.some((layer) => layer.options.swallowEscape)) {
    event.preventDefault();
    event.stopPropagation();
    return;
  }
  const top = topLayer();
  if (!top || !isTabKey(event) || event.ctrlKey || event.altKey || event.metaKey) return;
  const { container } = top;
  const items = focusableIn(container);
  if (items.length === 0) {
    event.preventDefault();
    container.focus();
    return;
  }
  const active = document.activeElement;
  const inside = active instanceof Node && active !== container && container.contains(active);
  const first = items[0];
  const last = items[items.length - 1];
  if (event.shiftKey && (!inside || active === first)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (!inside || active === last)) {
    event.preventDefault();
    first.focus();
  }
}

/** Focus that lands outside the topmost dialog (a click on nothing, a new element) goes back into it. */
function onFocusIn(event: FocusEvent) {
  const top = topLayer();
  const target = event.target;
  if (!top || !(target instanceof Node) || top.container.contains(target)) return;
  focusInto(top);
}

function listen(on: boolean) {
  const method = on ? 'addEventListener' : 'removeEventListener';
  window[method]('keydown', onKeyDown as EventListener, true);
  document[method]('focusin', onFocusIn as EventListener, true);
}

/**
 * A closing whose marks and focus are put right once the change that closed it is over. A dialog
 * that opens in the same change (a saved edit that ends in its message) takes the marks as they
 * stand and the focus's way back: the page is not made live and inert again in between, and the
 * focus does not visit the control it would go back to. Each of those steps makes the engine
 * restyle and lay out the whole page.
 */
let settling: { focusFrom: Layer | null } | null = null;

function settleLater(focusFrom: Layer | null) {
  if (settling) {
    if (focusFrom) settling.focusFrom = focusFrom;
    return;
  }
  const pending = { focusFrom };
  settling = pending;
  queueMicrotask(() => {
    if (settling !== pending) return;
    settling = null;
    markInert();
    if (layers.length === 0) listen(false);
    if (pending.focusFrom) giveFocusBack(pending.focusFrom);
  });
}

/** Nothing has taken the focus since `layer` closed: it is on nothing, or still in the layer. */
function focusLeftIn(layer: Layer): boolean {
  const active = document.activeElement;
  return !(active instanceof HTMLElement) || active === document.body || !active.isConnected || layer.container.contains(active);
}

function giveFocusBack(layer: Layer) {
  // Something in the same change took the focus on purpose.
  if (!focusLeftIn(layer)) return;
  if (focusable(layer.returnTo)) {
    layer.returnTo.focus();
    return;
  }
  const top = topLayer();
  if (top) {
    focusInto(top);
    return;
  }
  // The control is gone: the first control of the nearest part of the page still there.
  const place = layer.returnPlaces.find((el) => el.isConnected);
  if (place && place !== document.body) focusableIn(place)[0]?.focus();
}

/**
 * Puts `container` on top of the open dialogs and moves the focus into it. Returns the closing
 * function: once the change that calls it is over, the focus goes back to where it was at opening
 * when the layer was the topmost.
 */
export function openModalLayer(container: HTMLElement, options: ModalLayerOptions = {}): () => void {
  // A dialog element that shows one call after another: the focus goes back to where it was
  // before the first, not into the dialog itself.
  const given = options.origin;
  const fromItself = given && (given.places.includes(container) || (given.element && container.contains(given.element)));
  let origin: FocusOrigin;
  const handed = settling?.focusFrom;
  if (given && !fromItself) origin = given;
  else if (handed && focusLeftIn(handed)) origin = { element: handed.returnTo, places: handed.returnPlaces };
  else origin = focusOrigin();
  // This opening puts the marks and the focus where they belong now.
  settling = null;
  const layer: Layer = { container, returnTo: origin.element, returnPlaces: origin.places, options };
  listen(true);
  layers.push(layer);
  markInert();
  focusInto(layer);

  let closed = false;
  return () => {
    if (closed) return;
    closed = true;
    const index = layers.indexOf(layer);
    if (index < 0) return;
    const wasTop = index === layers.length - 1;
    layers.splice(index, 1);
    // A dialog above that was opened from inside this one returns where this one would.
    for (const above of layers.slice(index)) {
      if (above.returnTo && container.contains(above.returnTo)) {
        above.returnTo = layer.returnTo;
        above.returnPlaces = layer.returnPlaces;
      }
    }
    settleLater(wasTop ? layer : null);
  };
}

/** How many dialogs hold the focus stack (tests). */
export function openModalLayerCount(): number {
  return layers.length;
}
