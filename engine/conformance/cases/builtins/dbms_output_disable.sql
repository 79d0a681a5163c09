-- DISABLE purges the buffer and discards output until ENABLE.
BEGIN
  DBMS_OUTPUT.PUT_LINE('purged by disable');
  DBMS_OUTPUT.DISABLE;
  DBMS_OUTPUT.PUT_LINE('discarded while disabled');
  DBMS_OUTPUT.ENABLE(NULL);
  DBMS_OUTPUT.PUT_LINE('printed after enable');
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE('next unit');
END;
/
