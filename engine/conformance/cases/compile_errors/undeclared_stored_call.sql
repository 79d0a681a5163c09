BEGIN
  no_such_proc(1);
END;
/
