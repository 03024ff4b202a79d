// The goals page's announcement of its own writes of `kstv.goals`. Delivery is synchronous, so the
// page's own listener runs during the send; the flag tells it to skip re-reading what it just wrote.
import { emitAppEvent } from '../foundation/events';

export interface GoalsSyncSender {
  emit(): void;
  /** True from a send until the task that made it has ended. */
  isOwnSend(): boolean;
}

export function createGoalsSyncSender(send: () => void = () => emitAppEvent('goals_sync')): GoalsSyncSender {
  let own = false;
  return {
    emit() {
      own = true;
      try {
        send();
      } finally {
        setTimeout(() => {
          own = false;
        }, 0);
      }
    },
    isOwnSend: () => own,
  };
}
