DECLARE
  my_error EXCEPTION;
BEGIN
  BEGIN
    RAISE my_error;
  EXCEPTION
    WHEN my_error THEN
      DBMS_OUTPUT.PUT_LINE('caught: ' || SQLCODE || ' ' || SQLERRM);
  END;
  BEGIN
    RAISE my_error;
  EXCEPTION
    WHEN OTHERS THEN
      DBMS_OUTPUT.PUT_LINE('OTHERS: ' || SQLCODE);
  END;
  DBMS_OUTPUT.PUT_LINE('outside a handler: ' || SQLCODE || ' ' || SQLERRM);
  RAISE my_error;
END;
/
