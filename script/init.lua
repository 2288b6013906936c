-- Entry script placeholder: the application's scripts replace it.
return {}
