// The mechanics every pop-up menu shares: open and closed, the stacking level taken at each
// opening, the side and height it is placed with, and closing on a pointer press outside it.
// Escape closes a menu only where its view asks for it.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import {
  computeDropdownPlacement,
  DEFAULT_MENU_MAX_HEIGHT,
  nextDropdownZ,
  samePlacement,
  type DropdownPlacement,
  type VerticalRect,
} from './dropdownPlacement';

const CLIPPING_OVERFLOW = new Set(['auto', 'scroll', 'hidden', 'clip']);

/** The nearest ancestor that clips its content vertically, if any. */
export function clippingAncestorRect(element: Element): VerticalRect | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (CLIPPING_OVERFLOW.has(getComputedStyle(node).overflowY)) {
      const rect = node.getBoundingClientRect();
      return { top: rect.top, bottom: rect.bottom };
    }
  }
  return null;
}

/** Where a menu opened from `element` goes, measured on the live page. */
export function measureDropdownPlacement(element: Element, menuMaxHeight?: number): DropdownPlacement {
  const rect = element.getBoundingClientRect();
  return computeDropdownPlacement({
    trigger: { top: rect.top, bottom: rect.bottom },
    clip: clippingAncestorRect(element),
    viewportHeight: window.innerHeight,
    menuMaxHeight,
  });
}

export interface PopupMenuOptions {
  /** Height limit of the menu; 320 when not given. */
  menuMaxHeight?: number;
  /** False for a menu that always opens below its control. */
  placed?: boolean;
  /** Escape closes the menu. */
  closeOnEscape?: boolean;
  /** Also run on a pointer press outside the menu's wrapper (after the menu closed). */
  onOutsidePress?: () => void;
  /** Keeps the placement up to date while this holds too: a panel opened from the menu. */
  placedWhile?: boolean;
}

export interface PopupMenu {
  /** The element holding the control and the menu; a press outside it closes the menu. */
  wrapperRef: React.RefObject<HTMLDivElement | null>;
  /** The control that opens the menu: it takes the focus when Escape closes the menu from inside. */
  triggerRef: React.RefObject<HTMLButtonElement | null>;
  open: boolean;
  setOpen: (open: boolean) => void;
  /** Opens (on top of every menu opened before) or closes the menu. */
  toggle: () => void;
  /** Stacking level of the wrapper while the menu is open. */
  zIndex: number;
  placement: DropdownPlacement;
}

export function usePopupMenu({
  menuMaxHeight,
  placed = true,
  closeOnEscape = false,
  onOutsidePress,
  placedWhile = false,
}: PopupMenuOptions = {}): PopupMenu {
  const wrapperRef = useRef<HTMLDivElement>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [zIndex, setZIndex] = useState(0);
  const [placement, setPlacement] = useState<DropdownPlacement>({
    side: 'bottom',
    maxHeight: menuMaxHeight ?? DEFAULT_MENU_MAX_HEIGHT,
  });
  const outsidePress = useRef(onOutsidePress);
  useEffect(() => {
    outsidePress.current = onOutsidePress;
  });

  const place = useCallback(() => {
    const wrapper = wrapperRef.current;
    if (!wrapper) return;
    const next = measureDropdownPlacement(wrapper, menuMaxHeight);
    setPlacement((current) => (samePlacement(current, next) ? current : next));
  }, [menuMaxHeight]);

  // Placed before the menu is painted, and again whenever the page moves under it.
  const shown = open || placedWhile;
  useLayoutEffect(() => {
    if (!shown || !placed) return;
    place();
    window.addEventListener('resize', place);
    window.addEventListener('scroll', place, true);
    return () => {
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
    };
  }, [shown, placed, place]);

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const wrapper = wrapperRef.current;
      if (wrapper && event.target instanceof Node && !wrapper.contains(event.target)) {
        setOpen(false);
        outsidePress.current?.();
      }
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      // An option that has the focus goes with the menu; the focus stays where the menu opened.
      const active = document.activeElement;
      const trigger = triggerRef.current;
      if (trigger && active !== trigger && active instanceof Node && wrapperRef.current?.contains(active)) trigger.focus();
      setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    if (closeOnEscape) document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey);
    };
  }, [closeOnEscape]);

  const toggle = () => {
    if (!open) setZIndex(nextDropdownZ());
    setOpen(!open);
  };

  return { wrapperRef, triggerRef, open, setOpen, toggle, zIndex, placement };
}
