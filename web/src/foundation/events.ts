// Window event bus: the one channel by which a part that rewrote a shared
// store tells the parts holding a copy. Senders write the store first, then
// emit. Delivery is synchronous and includes the sender's own listeners.
import { flushPendingWrites } from './pendingWrites';
import type { SavedColor } from './records';

export const BUDGET_SYNC = 'budget_sync';
export const CATEGORIES_SYNC = 'categories_sync';
export const GOALS_SYNC = 'goals_sync';
export const RECURRING_EXPENSES_IMPORTED = 'recurring_expenses_imported';
export const ACCOUNT_BUNDLE_IMPORTED = 'account_bundle_imported';
export const DESC_PRESETS_SYNC = 'desc_presets_sync';
export const GOAL_CUSTOM_COLORS_SYNC = 'goal_custom_colors_sync';
export const TAG_CUSTOM_COLORS_SYNC = 'tag_custom_colors_sync';

/** Payload carried by each event (`undefined`: none). */
export interface AppEventPayloads {
  budget_sync: undefined;
  categories_sync: undefined;
  goals_sync: undefined;
  recurring_expenses_imported: undefined;
  account_bundle_imported: undefined;
  /** The new list of saved descriptions. */
  desc_presets_sync: unknown[];
  goal_custom_colors_sync: SavedColor[];
  tag_custom_colors_sync: SavedColor[];
}

export type AppEventName = keyof AppEventPayloads;

export const APP_EVENT_NAMES: readonly AppEventName[] = [
  BUDGET_SYNC,
  CATEGORIES_SYNC,
  GOALS_SYNC,
  RECURRING_EXPENSES_IMPORTED,
  ACCOUNT_BUNDLE_IMPORTED,
  DESC_PRESETS_SYNC,
  GOAL_CUSTOM_COLORS_SYNC,
  TAG_CUSTOM_COLORS_SYNC,
];

type PayloadArgs<N extends AppEventName> = AppEventPayloads[N] extends undefined
  ? []
  : [payload: AppEventPayloads[N]];

/** Dispatches the event on the window; every listener has run when this returns. */
export function emitAppEvent<N extends AppEventName>(name: N, ...payload: PayloadArgs<N>): void {
  if (typeof window === 'undefined') return;
  // The store is written before its event, a write waiting for the frame included.
  flushPendingWrites();
  const init: CustomEventInit = payload.length > 0 ? { detail: payload[0] } : {};
  window.dispatchEvent(new CustomEvent(name, init));
}

/** Subscribes to an event; returns the unsubscribe function. */
export function onAppEvent<N extends AppEventName>(
  name: N,
  handler: (payload: AppEventPayloads[N]) => void,
): () => void {
  if (typeof window === 'undefined') return () => {};
  const listener = (event: Event) => {
    const detail = (event as CustomEvent).detail;
    handler((detail ?? undefined) as AppEventPayloads[N]);
  };
  window.addEventListener(name, listener);
  return () => window.removeEventListener(name, listener);
}
