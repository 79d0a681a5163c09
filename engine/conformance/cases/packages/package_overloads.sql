CREATE OR REPLACE PACKAGE emitter IS
  PROCEDURE emit(msg VARCHAR2);
  PROCEDURE emit(n NUMBER);
  PROCEDURE emit(msg VARCHAR2, lvl PLS_INTEGER);
END emitter;
/
CREATE OR REPLACE PACKAGE BODY emitter IS
  PROCEDURE emit(msg VARCHAR2) IS
  BEGIN
    emit(msg, 1);
  END;
  PROCEDURE emit(n NUMBER) IS
  BEGIN
    emit('number ' || n, 2);
  END;
  PROCEDURE emit(msg VARCHAR2, lvl PLS_INTEGER) IS
  BEGIN
    DBMS_OUTPUT.PUT_LINE('[' || lvl || '] ' || msg);
  END;
END emitter;
/
BEGIN
  emitter.emit('text');
  emitter.emit(42);
  emitter.emit('explicit', 3);
END;
/
